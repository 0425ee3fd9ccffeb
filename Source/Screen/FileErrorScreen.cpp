// File error message: errno mapped by meaning to the older module's texts.
#include "FileErrorScreen.h"

#include <errno.h>

#include "BeepPatterns.h"
#include "VisualText.h"
#include "keypad.h"
#include "lcd.h"

const char* FileErrorText(int error) {
  switch (error) {
    case EEXIST: return "FILE EXISTED";
    case ENOENT:
    case ENOTDIR: return "FILE NO EXIST";
    case ENOSPC:
    case ENOMEM:
    case EDQUOT: return "MEM OVERFLOW";
    case EMFILE:
    case ENFILE: return "TOO MANY FILES";
    case EBADF: return "INVALID HANDLE";
    case EINVAL:
    case EISDIR: return "INVALID MODE";
    case ENXIO:
    case ENODEV: return "NOT OPENED";
    case EFBIG: return "END OVERFLOW";
    case EOVERFLOW:
    case ESPIPE: return "TOP OVERFLOW";
    case EACCES:
    case EPERM:
    case EROFS: return "NO_PERMISSION";
    default: return "OTHER";
  }
}

void ShowFileError(int error) {
  lcdClrLine(2, 7);
  lcdDisplay(0, 2, LCD_MODE_ROW | LCD_MODE_CENTER, "%s", ToVisualText("خطای فایل"));
  lcdDisplay(0, 6, LCD_MODE_ROW | LCD_MODE_CENTER, "%s", FileErrorText(error));
  lcdFlip();
  BeepLong();
  kbGetKeyMs(3000);
}
