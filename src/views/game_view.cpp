#include "views/game_view.h"

namespace Korvel::Views::Engine {

Platform::CancellationTokenSource CreateViewLinkedSource(const Platform::CancellationTokenSource& own) {
    const Platform::CancellationToken viewToken = GameView::ViewCancellationToken();
    if (!viewToken.CanBeCanceled() || viewToken.IsCancellationRequested()) {
        return Platform::CancellationTokenSource::CreateLinkedTokenSource({own.Token()});
    }
    return Platform::CancellationTokenSource::CreateLinkedTokenSource({own.Token(), viewToken});
}

}  // namespace Korvel::Views::Engine
