#pragma once

// The Internet probe of every desk's supervisor: a plain-HTTP GET of a
// well-known public page (desk.ini, internet/probeUrl). True when the reply
// brought any bytes, whatever its HTTP status. Waits in a nested event loop,
// so timers and broker signals keep running, for at most 10 s: a dead network
// can keep a reply open for minutes and the supervisor must not stall that long.
bool sondarInternet();
