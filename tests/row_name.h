// Names a parameterised case after its table row, so that a case reads the
// same in every listing and can be run again by that name.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace fgtest {

// The row's `name` field, which must be letters, digits and underscores.
struct RowName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace fgtest
