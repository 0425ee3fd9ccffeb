// The picture menus of the merchant and the support staff.
#pragma once

int MainMenu(void);
int ManagerMenu(void);
int ManagerMenu2(void);
int SupportMenu(void);
int SslMenu(int state);
int MerchantMenuEntry(void);
int MerchantMenu(void);
int MerchantMenu2(void);
int MerchantMenu3(void);
int ConfigMenu(void);
int ReceiptConfigMenu(void);
int ReceiptMenu5390(void);
int Receipt1Setting5390(int state, int kind);
int FirstReceiptSetting(void);
int ReportMenuEntry(void);
int ReportMenu(void);
int ReportMenu2(void);
int ReportMenu3(void);
