// The straight-line edition's console texts as the tests expect them. The
// literals take the encoding of the test file that includes this header:
// Shift-JIS in the files compiled with fg_shift_jis, UTF-8 (as the host's
// console device hands them out) in the others.
#pragma once

namespace fgtest::texts {

inline constexpr char kTitle[] =
    "FEVERGRID 感染ｼﾐｭﾚｰｼｮﾝ V3  直進 TYPE2    （PC-9821ｸﾞﾗﾌｨｯｸﾃﾞﾓﾝｽﾄﾚｰｼｮﾝ）";
inline constexpr char kAskPopulation[] = "人口（ドットの数）を2000前後の値で入力してください==>";
inline constexpr char kAskRestriction[] =
    "行動制限をしない人の割合を、何人に１人かの数値（1は全員）で指定して下さい==>";
inline constexpr char kAskIsolation[] =
    "感染後に行動制限せず野放しにする:0 , 行動を制限する:1  どちらか選択==>";
inline constexpr char kAskClick[] =
    "感染発生時にクリック音を鳴らさない:0 , 鳴らす:1  どちらか選択==>";
inline constexpr char kStartPrompt[] = "開始するにはどれかのキーを押して下さい.\r\n";
inline constexpr char kScreenOk[] = "PC-9821 640×480 256色ｸﾞﾗﾌｨｯｸ画面が使用できます.\r\n";

// The console clear and the legend of a run with 1,000 agents.
inline constexpr char kLegend1000[] =
    "\x1b[2J"
    "FEVERGRID 感染ｼﾐｭﾚｰｼｮﾝ V3  直進 TYPE2   \r\n"
    "人口＝1000人,  160× 160\r\n"
    "行動の制限\r\n"
    "\r\n"
    "　　制限厳      \r\n"
    "  　　↑        \r\n"
    "隔離←　→解除  \r\n"
    "  　　↓        \r\n"
    "　　制限緩      \r\n";

// The summary of a run that ended before its first chart step.
inline constexpr char kEmptySummary[] =
    "\r\n"
    "最大の感染者数＝0（0日目）\r\n"
    "経済的損失＝0\r\n\r\n";

inline constexpr char kClosing[] =
    "どれかのキーを押すと終了します.\r\n"
    "（HOMEｷｰで画面消去終了）.\r\n";

}  // namespace fgtest::texts
