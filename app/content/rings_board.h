// The rings board template.
#pragma once

namespace septet {
class View;
namespace content {
View* BuildRingsBoard(View& parent);
}  // namespace content
}  // namespace septet
