#include "editor/app/QNLPeripheralStatusRules.h"

namespace editor {

namespace {
bool isOneOf(std::int32_t value, std::int32_t a, std::int32_t b) { return value == a || value == b; }
} // namespace

QNLPeripheralStatuses QNLApplyStatusExclusion(QNLPeripheralStatuses s, QNLPeripheralUnit unit, std::int32_t status)
{
    switch (unit) {
    case QNLPeripheralUnit::Framora:
        s.framora = status;
        if (status == 1 || status == 2)
            s.irisyne = 0;
        if (status == 1)
            s.wayvern = 0;
        break;
    case QNLPeripheralUnit::Irisyne:
        s.irisyne = status;
        if (status == 1 || status == 2)
            s.framora = 0;
        if (status == 1 && s.wayvern != 0)
            s.wayvern = 3;
        else if (status == 2 && s.wayvern != 0)
            s.wayvern = 2;
        else if (status == 0 && s.wayvern == 3)
            s.wayvern = 2;
        break;
    case QNLPeripheralUnit::Wayvern:
        s.wayvern = status;
        if (status == 1) {
            s.irisyne = 0;
            s.framora = 0;
        } else if (status == 2 && s.framora != 2) {
            s.framora = 0;
        } else if (status == 3) {
            s.framora = 0;
            s.irisyne = 1;
        }
        break;
    }
    return s;
}

bool QNLStatusCellEnabled(const QNLPeripheralStatuses& s, QNLPeripheralUnit unit, std::int32_t status)
{
    const std::int32_t i = s.irisyne, f = s.framora, w = s.wayvern;
    switch (unit) {
    case QNLPeripheralUnit::Irisyne:
        if (status == 1)
            return !isOneOf(f, 1, 2) && !isOneOf(w, 1, 2);
        if (status == 2)
            return !isOneOf(f, 1, 2) && !isOneOf(w, 1, 3);
        return true;
    case QNLPeripheralUnit::Framora:
        if (status == 1)
            return !isOneOf(i, 1, 2) && w == 0;
        if (status == 2)
            return !isOneOf(i, 1, 2) && !isOneOf(w, 1, 3);
        return true;
    case QNLPeripheralUnit::Wayvern:
        if (status == 2)
            return i != 1 && f != 1;
        if (status == 3)
            return i == 1 && f == 0;
        return true;
    }
    return true;
}

} // namespace editor
