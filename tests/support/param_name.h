// Names for the cases of a parameterised test that read well in a list of tests: the case's
// number and what PrintTo says of it, every run of characters other than letters and digits
// made one '_' ("4_data" for {"--data="}).
//   INSTANTIATE_TEST_SUITE_P(Cases, Suite, ::testing::Values(...), ReadableParamName());
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

// The name of case `index`, which PrintTo shows as `printed`.
std::string readableParamName(const std::string& printed, size_t index);

struct ReadableParamName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return readableParamName(::testing::PrintToString(info.param), info.index);
    }
};
