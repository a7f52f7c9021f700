// The program's texts. This file is compiled to Shift-JIS.
#include "reset/reset.h"

const char MSG_NO_256_SCREEN[] = "PC-9821 640×480 256色グラフィック画面は使用できません.\r\n";
const char MSG_16_SCREEN_OK[] = "PC-9801 640×400 16色グラフィック画面が使用できます.\r\n";
const char MSG_256_SCREEN_OK[] = "PC-9821 640×480 256色ｸﾞﾗﾌｨｯｸ画面が使用できます.\r\n";
