/*
 * Turns a LogForm into the form a cleaned copy is written back in, and into the one-line
 * description of what was found on the way in.
 */
#include "logsource/log_form.h"

namespace fenrik {

TextForm LogForm::WriteBackForm() const {
  TextForm form;
  form.encoding = encoding.encoding;
  form.bom = encoding.bom;
  form.jis_lookalikes = jis_lookalikes;
  // A log with no line end at all is written back with CR LF.
  form.line_end = line_ends.none ? LineEnd::kCrLf : line_ends.usual;
  return form;
}

std::string DescribeLogForm(const LogForm& form) {
  const bool other_line_ends = !form.line_ends.none && form.line_ends.usual != LineEnd::kCrLf;
  // For example, CP932 with LF gives "CP932, LF → CP932, CR LF"; mixed CR LF alone does not count
  // as converted.
  const bool converted =
      form.encoding.encoding != TextEncoding::kCp932 || !form.encoding.recognised || other_line_ends;
  // An unpacked CP932 log with CR LF (or none) yields the empty string.
  if (form.packed.empty() && !converted) return {};
  std::string text;
  if (!form.packed.empty()) text += form.packed + ", ";
  text += form.encoding.recognised ? std::string(TextEncodingName(form.encoding.encoding)) : "unknown encoding";
  if (form.encoding.bom) text += " (BOM)";
  if (!form.line_ends.none) {
    text += form.line_ends.mixed ? ", mostly " : ", ";
    text += LineEndName(form.line_ends.usual);
  }
  if (converted) text += " → CP932, CR LF";
  return text;
}

}  // namespace fenrik
