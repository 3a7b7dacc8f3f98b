#pragma once

// All value decoders and formatters of the inventory, and the catalogue of the decoder tables.

#include "inventory/decoderforms.h"
#include "inventory/devicedecoders.h"
#include "inventory/formatters.h"
#include "inventory/peripheraldecoders.h"
#include "inventory/storagedecoders.h"
#include "inventory/systemdecoders.h"

#include <QList>

namespace qm {

// Every decoder with its form and table, family by family.
QList<DecoderTable> AllDecoderTables();

} // namespace qm
