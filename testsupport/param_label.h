// Names of parameterised test cases taken from their parameter's label.
#ifndef TABUL_TESTSUPPORT_PARAM_LABEL_H_
#define TABUL_TESTSUPPORT_PARAM_LABEL_H_

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

/// The name generator for INSTANTIATE_TEST_SUITE_P whose parameters have a `label` member.
struct LabelName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return std::string(info.param.label);
  }
};

}  // namespace testsupport

#endif  // TABUL_TESTSUPPORT_PARAM_LABEL_H_
