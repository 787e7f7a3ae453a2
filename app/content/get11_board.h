// The Get 11 board template.
#pragma once

namespace septet {
class View;
namespace content {
View* BuildGet11Board(View& parent);
}  // namespace content
}  // namespace septet
