#include "requests210324/globaisr210324.h"

namespace R210324 {

bool alarme = false;

} // namespace R210324
