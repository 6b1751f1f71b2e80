#pragma once
// The text the microbenchmarks work on: the bundled sample logs repeated to
// about 4 MB, so that the loops see real line and byte mixes.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include "testing/test_paths.h"


namespace fenrik::perftest {

inline const std::string& SampleText() {
  static const std::string text = [] {
    std::string one;
    for (const char* name : {"fsample1.log", "froom3.log", "foldpc.log"}) {
      std::ifstream in(fenrik::testing_support::SourceDir() + "/samples/" + name, std::ios::binary);
      one.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (one.empty()) std::abort();
    std::string all;
    while (all.size() < (4u << 20)) all += one;
    return all;
  }();
  return text;
}

}  // namespace fenrik::perftest
