#pragma once
// A report run on a worker thread while the UI thread keeps painting: what
// the report writes is queued and handed to the window's sink on the UI
// thread, lines and status texts in the order they were written, exactly as
// a run on the UI thread would have written them.
#include <functional>

#include "reports/report_sink.h"

namespace fenrik {

// Calls body on a worker thread with a sink whose lines and status texts
// reach `view` on the calling (UI) thread, in order. The caller's event loop
// runs meanwhile without user input (windows repaint; a second run or an
// edit of the list cannot start). Returns once the body has ended and all
// its output has reached `view`; an exception of the body is rethrown here.
void RunOffUiThread(const std::function<void(ReportSink&)>& body, ReportSink& view);

}  // namespace fenrik
