// The 1010 game's board template.
#pragma once

namespace septet {
class View;
namespace content {
View* Build1010Board(View& parent);
}  // namespace content
}  // namespace septet
