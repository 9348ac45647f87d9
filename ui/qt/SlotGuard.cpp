/*
 * Calls the handler and turns an escaping exception into text: what() for standard ones, a
 * catalogue text otherwise.
 */
#include "ui/qt/SlotGuard.h"

#include <exception>

#include "ui/TextCatalog.h"

void RunGuarded(const ShowErrorFunction& showError, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        showError(e.what());
    } catch (...) {
        showError(Text(TextId::UnknownError));
    }
}
