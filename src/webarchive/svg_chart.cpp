/*
 * Draws a BarChart as SVG markup in a fixed 760 by 280 viewBox. The largest count picks a round
 * tick step, the axis top is that count rounded up to a multiple of the step, and every y
 * coordinate is scaled against that top. Gridlines with tick values come first, then a rect with a
 * tooltip for each bar above zero, then the x labels (thinned when they would overlap), and last
 * the axes and their names. Coordinates are written with one decimal place.
 */
#include "webarchive/svg_chart.h"

#include <algorithm>
#include <cstdio>

#include "webarchive/html_text.h"

namespace fenrik::web {
namespace {

// The plot area left by the margins is 760 - 64 - 16 = 680 wide and 280 - 32 - 56 = 192 high.
constexpr int kWidth = 760;
constexpr int kHeight = 280;
constexpr int kLeft = 64;    // room for the counts and the y axis' name
constexpr int kRight = 16;
constexpr int kTop = 32;     // the title
constexpr int kBottom = 56;  // the bar labels and the x axis' name

void AppendNumber(std::string& out, double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  out += text;
}

// A round step for about five ticks up to `largest`.
int32_t TickStep(int32_t largest) {
  // Tries 1, 2, 5, 10, 20, 50 and so on, returning the first step that leaves at most five steps:
  // 37 gives 10, and 120 gives 50 because 120/20 is still 6.
  int32_t step = 1;
  while (largest / step > 5) {
    if (largest / (step * 2) <= 5) return step * 2;
    if (largest / (step * 5) <= 5) return step * 5;
    step *= 10;
  }
  return step;
}

}  // namespace

void AppendSvgBarChart(std::string& out, const BarChart& chart) {
  int32_t largest = 0;
  for (const Bar& bar : chart.bars) largest = std::max(largest, bar.count);
  // A chart of only zeros is treated as largest 1, so step and top_value are both 1 and the
  // scaling below never divides by zero. With largest 120 the top is 150, with gridlines at 0, 50,
  // 100 and 150.
  const int32_t step = TickStep(std::max(largest, 1));
  const int32_t top_value = std::max(step, (largest + step - 1) / step * step);
  const double plot_width = kWidth - kLeft - kRight;
  const double plot_height = kHeight - kTop - kBottom;
  const double base = kTop + plot_height;
  // n is at least 1, so an empty chart still gets a finite slot width.
  const size_t n = std::max<size_t>(chart.bars.size(), 1);
  const double slot = plot_width / static_cast<double>(n);

  out += "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ";
  out += std::to_string(kWidth) + " " + std::to_string(kHeight) + "\" role=\"img\" aria-label=\"";
  AppendEscaped(out, chart.title);
  out += "\">\n<text class=\"title\" x=\"" + std::to_string(kWidth / 2) + "\" y=\"20\" text-anchor=\"middle\">";
  AppendEscaped(out, chart.title);
  out += "</text>\n";
  // Gridlines and the counts on the y axis.
  for (int32_t value = 0; value <= top_value; value += step) {
    const double y = base - plot_height * value / top_value;
    out += "<line class=\"grid\" x1=\"" + std::to_string(kLeft) + "\" x2=\"" + std::to_string(kWidth - kRight) +
           "\" y1=\"";
    AppendNumber(out, y);
    out += "\" y2=\"";
    AppendNumber(out, y);
    out += "\"/><text class=\"tick\" x=\"" + std::to_string(kLeft - 6) + "\" y=\"";
    AppendNumber(out, y + 4);
    out += "\" text-anchor=\"end\">" + std::to_string(value) + "</text>\n";
  }
  // The bars; labels of every bar when they fit side by side, else of every
  // k-th bar (about 6.5 pixels per byte of the longest label, a margin between).
  size_t longest_label = 1;
  for (const Bar& bar : chart.bars) longest_label = std::max(longest_label, bar.label.size());
  // Label width counts bytes, so multibyte UTF-8 labels are estimated wider than their character
  // count. For 365 day bars the slot is about 1.86 wide and an 8-byte label needs 62, so every
  // 34th label is written.
  const double label_width = 6.5 * static_cast<double>(longest_label) + 10;
  const size_t label_every = std::max<size_t>(1, static_cast<size_t>(label_width / slot) + 1);
  const bool fits = label_width <= slot;
  for (size_t i = 0; i < chart.bars.size(); ++i) {
    const Bar& bar = chart.bars[i];
    const double height = plot_height * bar.count / top_value;
    const double x = kLeft + slot * static_cast<double>(i);
    // Bars of 0 draw no rect but keep their slot and may keep their label, so gaps stay visible.
    if (bar.count > 0) {
      out += "<rect x=\"";
      AppendNumber(out, x + slot * 0.1);
      out += "\" y=\"";
      AppendNumber(out, base - height);
      out += "\" width=\"";
      // The 0.5 floor keeps very narrow bars from vanishing.
      AppendNumber(out, std::max(slot * 0.8, 0.5));
      out += "\" height=\"";
      AppendNumber(out, height);
      out += "\"><title>";
      AppendEscaped(out, bar.label);
      out += ": " + std::to_string(bar.count) + "</title></rect>\n";
    }
    if (fits || i % label_every == 0) {
      out += "<text class=\"tick\" x=\"";
      AppendNumber(out, x + slot / 2);
      out += "\" y=\"";
      AppendNumber(out, base + 16);
      out += "\" text-anchor=\"middle\">";
      AppendEscaped(out, bar.label);
      out += "</text>\n";
    }
  }
  // The axes and their names.
  out += "<line class=\"axis\" x1=\"" + std::to_string(kLeft) + "\" x2=\"" + std::to_string(kWidth - kRight) +
         "\" y1=\"";
  AppendNumber(out, base);
  out += "\" y2=\"";
  AppendNumber(out, base);
  out += "\"/><line class=\"axis\" x1=\"" + std::to_string(kLeft) + "\" x2=\"" + std::to_string(kLeft) +
         "\" y1=\"" + std::to_string(kTop) + "\" y2=\"";
  AppendNumber(out, base);
  out += "\"/>\n<text class=\"name\" x=\"";
  AppendNumber(out, kLeft + plot_width / 2);
  out += "\" y=\"" + std::to_string(kHeight - 8) + "\" text-anchor=\"middle\">";
  AppendEscaped(out, chart.x_label);
  out += "</text>\n<text class=\"name\" x=\"14\" y=\"";
  AppendNumber(out, kTop + plot_height / 2);
  out += "\" text-anchor=\"middle\" transform=\"rotate(-90 14 ";
  AppendNumber(out, kTop + plot_height / 2);
  out += ")\">";
  AppendEscaped(out, chart.y_label);
  out += "</text>\n</svg>\n";
}

}  // namespace fenrik::web
