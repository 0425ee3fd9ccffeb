// The club campaigns the host offers: filled from the campaign list reply's
// field 48, read by the campaign list, the discount and the amount entry's
// campaign title. Process memory only.
#pragma once

#define CAMPAIGN_TABLE_SIZE 6

typedef struct CampaignRecord {
  char name[128];   // campaign name, UTF-8 presentation forms
  char id[5];       // campaign identifier
  char kind;        // unit: '0' Rial, '1' dollar, '2' euro, '3' none, '4' count, '5' coupon, '6' kilogram, '7' litre
  char percent[4];  // discount percent, decimal ("100" fits)
  char maximum[7];  // largest discount, decimal Rials (0: no largest)
  char minimum[7];  // smallest discount, decimal Rials
  char item7[4];    // kept as received
  char item8;       // kept as received
  char item9;       // kept as received
  char item10[3];   // kept as received
} CampaignRecord;

// The table; g_TranObj.nCampaignCount says how many records hold a campaign,
// g_TranObj.nCampaignIdx which one was chosen.
extern CampaignRecord _KuzmirCampaign[CAMPAIGN_TABLE_SIZE];  // NOLINT(bugprone-reserved-identifier): its given name
