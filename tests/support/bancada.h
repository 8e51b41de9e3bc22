#pragma once

// What every benchmark of a desk window sets before its QApplication: the
// offscreen platform and a silent alarm sound, unless the caller chose others.
void prepararBancada();

// The desk's own log off while the figures are taken: its debug lines and,
// with `avisos` false, its warnings too.
void silenciarDesk(bool avisos);
