// A state file of the format's first version, as the host of that version
// saved it after `fg_probe --state FILE picture err:first`: 640x480 in 256
// colours, palette entries 5 and 6, three pixels, two reversed cells, and
// "first" at the top left. Kept gzip-compressed (it is mostly zeros).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fgtest {

inline constexpr std::size_t kStateV1Size = 541473;

inline std::vector<uint8_t> state_v1_fixture() {
    std::vector<uint8_t> bytes;
    gzFile f = gzopen(FEVERGRID_SOURCE_DIR "/tests/fixtures/display_v1.state.gz", "rb");
    if (f == nullptr) return bytes;
    uint8_t buf[65536];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    gzclose(f);
    return bytes;
}

}  // namespace fgtest
