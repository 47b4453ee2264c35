#pragma once
// Readable names for the cases of parameterised tests: a test's name is built
// from its case's own text, so a failure names the case and every run names it
// the same (a case printed as bytes would show its pointers).
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace harlo::test {

// "3_5plus10" for case 3 written "5+10": letters and digits as they are, the
// operators of the flag language spelled out, anything else an underscore.
inline std::string caseName(size_t index, const std::string& text) {
  std::string name = std::to_string(index) + "_";
  for (unsigned char c : text) {
    switch (c) {
      case '+': name += "plus"; break;
      case '-': name += "minus"; break;
      case '=': name += "eq"; break;
      case '<': name += "lt"; break;
      case '>': name += "gt"; break;
      default: name += std::isalnum(c) ? static_cast<char>(c) : '_';
    }
  }
  return name;
}

// A name generator for cases that hold their text in `field`.
template <typename Case, const char* Case::*field>
std::string nameByText(const ::testing::TestParamInfo<Case>& info) {
  return caseName(info.index, info.param.*field);
}

}  // namespace harlo::test
