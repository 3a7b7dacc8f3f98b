#include "core/datamodules.h"

namespace qm {

TDUZuvaduRezodez::TDUZuvaduRezodez(QObject *parent)
    : QObject(parent)
{
}

TDUZuvaduRezodez::~TDUZuvaduRezodez() = default;

TDataModuleQuillmark::TDataModuleQuillmark(QObject *parent)
    : QObject(parent)
{
}

} // namespace qm
