/*
 * Recognises messages deleted by their poster by the fixed prefix their title carries.
 */
#include "logmodel/message_record.h"

namespace fenrik {

bool IsAuthorDeletedTitle(std::string_view title) { return title.starts_with("発言者削除"); }

bool IsAuthorDeleted(const MessageRecord& record) { return IsAuthorDeletedTitle(record.Title.view()); }

}  // namespace fenrik
