#pragma once
// The distribution graphs that can follow the post statistics ranking: text
// bar graphs of the messages per calendar day, per month, per hour of the day
// and per weekday. Deleted messages count here like any other.
#include <cstdint>

#include "logmodel/message_record.h"
#include "reports/aggregation_period.h"
#include "reports/report_sink.h"

namespace fenrik {

// The number of messages one "*" stands for, from the graph's largest count.
int32_t BarUnit(int32_t largest);

// Each appends its graph (beginning with an empty line) for the messages of
// `messages` that pass `in_period`.
void OptDairyLst(const MessageList& messages, const InPeriod& in_period, ReportSink& sink);
void OptMonthLst(const MessageList& messages, const InPeriod& in_period, ReportSink& sink);
void OptHourLst(const MessageList& messages, const InPeriod& in_period, ReportSink& sink);
void OptWeekLst(const MessageList& messages, const InPeriod& in_period, ReportSink& sink);

}  // namespace fenrik
