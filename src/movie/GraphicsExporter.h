// The class QTGraphicsExporter, which writes pictures to files through one of QuickTime's export components.
#pragma once

#include "movie/Members.h"

namespace qz::movie {

HostClassDefinition& GraphicsExporterClass();

// The format is a four-character code, such as "JPEG" or "BMP". Nil when QuickTime has no exporter for it.
HostObject* GetQTGraphicsExporter(HostString* format);

}  // namespace qz::movie
