#pragma once

#include <functional>

namespace R210324 {

// How this build's menu dialogs reload: at once, when asked. A choice made
// while a reload waits for the service asks again and is reloaded as soon as
// that one is over, so the last choice is what stays listed (this build has
// no busy flag to refuse the second request).
class RecargaImediata
{
public:
    void pedir(const std::function<void()> &recarregar);

private:
    bool pedida = false;
    bool emCurso = false;
};

} // namespace R210324
