// The own functions in the settings file: a section of their own, which readers without it
// keep as it is.
#pragma once

#include "engine/platform/number_format.h"

namespace kalmor {

class IniDocument;
class TKaDefinitionStore;
class TKaVarDepot;

// Defines the stored functions (against depot's variables, which are read before); one that
// is refused now, or depends on one refused, is left out.
void RestoreDefinitions(const IniDocument& ini, TKaDefinitionStore& store, TKaVarDepot& depot,
                        NumberFormat format);
// Writes the store's definitions; a file that has no section and a store without definitions
// stay without one.
void StoreDefinitions(IniDocument& ini, const TKaDefinitionStore& store);

} // namespace kalmor
