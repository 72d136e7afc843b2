// The sound sources' reader errors are the content tools' shared one.
#pragma once

#include "common/source_error.h"

namespace sndgen {

using content_tools::SourceError;

}  // namespace sndgen
