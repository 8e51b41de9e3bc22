#pragma once

// Process-wide state that only the build 210324 has.
namespace R210324 {

// The new-order alarm: set by a list refresh that finds a "PEDIDO NOVO" row,
// cleared by every refresh that finds none and by opening an order dialog.
extern bool alarme;

} // namespace R210324
