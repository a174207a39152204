#include "platform/status_panels.h"

#include "platform/platform.h"
#include "platform/strings.h"

namespace tessora {

std::string WidestStatusText(int panel) {
  switch (panel) {
    case kTimePanel:
      return Text(str::kElapsed, {"00:00:00"});
    case kSizePanel:
      // The largest grid the sizes make.
      return Text(str::kPuzzleSize, {"99", "99", "9801"});
    default:
      return {};
  }
}

}  // namespace tessora
