#include "support/Reports.h"

#include "platform/linux/StandIn.h"

namespace qz::test {

void InterceptMessageBoxes() { platform::standin::SetMessageBoxHandler(RecordMessageBox); }

}  // namespace qz::test
