// The PC-98 text screen as MS-DOS keeps it: 80 x 25 cells of 8 x 16 pixels,
// a code word per cell with its attribute word 2000h above, and the work-area
// bytes that say where the text memory is and where the scroll area ends.
#pragma once

#include <cstdint>

namespace machine {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;          // the rows the screen shows
// The 4096 code words of the character area hold 51 whole rows: the rows a
// scroll area poked beyond the screen can reach.
inline constexpr int kTextRowsInMemory = 4096 / kTextColumns;
inline constexpr int kTextCellWidth = 8;      // pixels
inline constexpr int kTextCellHeight = 16;
inline constexpr uint16_t kTextAttributePlane = 0x2000;  // attribute words lie this far above the codes

inline constexpr uint16_t kTextSpace = 0x0020;
inline constexpr uint16_t kTextWhite = 0x00E1;  // white, shown: what MS-DOS's console writes

// MS-DOS work area at segment 0060h.
inline constexpr uint16_t kDosWorkSegment = 0x0060;
inline constexpr uint16_t kTextSegmentWord = 0x0032;  // the text memory's segment
inline constexpr uint16_t kFunctionKeyLineByte = 0x0111;  // 00h: no function-key line
inline constexpr uint16_t kScrollEndByte = 0x0112;    // last row of the scroll area

}  // namespace machine
