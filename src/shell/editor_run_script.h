// EditorRunScript: an engine component with no fields and no behaviour; scenes may carry it as
// a marker. Main thread, like every component.
#pragma once

#include "platform/engine/component.h"

namespace hotshell {

class EditorRunScript final : public engine::Component {};

}  // namespace hotshell
