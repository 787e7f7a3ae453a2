// The merged game's board template: the board, the piece on offer below it and the turn hint.
#pragma once

namespace septet {

class View;

namespace content {

View* BuildMergedBoard(View& parent);

}  // namespace content
}  // namespace septet
