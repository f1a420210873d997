#pragma once

#include "ui/main/documents/Document.h"

// The three documents' texts, one file each.
namespace parlora::document_texts {

Document termsOfService();
Document privacyPolicy();
Document deleteAccount();

} // namespace parlora::document_texts
