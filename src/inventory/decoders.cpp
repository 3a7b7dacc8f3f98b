/*
 * Copies the four family catalogues into one list in a fixed order (system, storage, device, then
 * peripheral), keeping each family's own order.
 */
#include "inventory/decoders.h"

namespace qm {

QList<DecoderTable> AllDecoderTables()
{
    QList<DecoderTable> tables;
    for (const auto family : {SystemDecoderTables, StorageDecoderTables, DeviceDecoderTables,
                              PeripheralDecoderTables}) {
        for (const DecoderTable &table : family())
            tables.append(table);
    }
    return tables;
}

} // namespace qm
