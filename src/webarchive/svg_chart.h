#pragma once
// A bar chart as inline SVG, written by hand: no chart library and nothing
// loaded from elsewhere. Both axes are labelled; each bar carries its value
// as a tooltip, and the values stay readable in the page without the chart.
#include <cstdint>
#include <string>
#include <vector>

namespace fenrik::web {

struct Bar {
  std::string label;  // UTF-8, unescaped
  int32_t count = 0;
};

struct BarChart {
  std::string title;    // UTF-8, unescaped
  std::string x_label;  // the axis' name
  std::string y_label;
  std::vector<Bar> bars;
};

// Appends the chart as an <svg> element.
void AppendSvgBarChart(std::string& out, const BarChart& chart);

}  // namespace fenrik::web
