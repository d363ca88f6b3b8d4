// The exclusion and enable rules of the peripheral statuses, and the status
// matrices that show them.
#include "editor/app/QNLPeripheralStatusRules.h"
#include "editor/app/QNLStatusMatrices.h"

#include <gtest/gtest.h>

namespace {

using namespace editor;
using Unit = QNLPeripheralUnit;

// Checks that choosing one unit's status clears or shifts the statuses of the others, that a
// cell's enabled flag follows from the current statuses, and that the matrices carry both out in
// their cells. The first two tests run tables of status triples, in the order I, W, F, straight
// through the rule functions. The last drives a QNLStatusMatrices object: it selects a cell,
// passes that matrix's tag to the handler, then reads the statuses and cells back. nameOf serves
// the failure messages.
const char* nameOf(Unit unit)
{
    switch (unit) {
    case Unit::Irisyne:
        return "Irisyne";
    case Unit::Wayvern:
        return "Wayvern";
    case Unit::Framora:
        return "Framora";
    }
    return "?";
}

TEST(PeripheralStatusRulesTest, AChosenStatusExcludesStatusesOfTheOtherUnits)
{
    struct Case {
        QNLPeripheralStatuses before; // I, W, F
        Unit unit;
        std::int32_t status;
        QNLPeripheralStatuses after;
    };
    // Irisyne 1 and Wayvern 3 are tied together. From { 0, 2, 2 }, choosing Irisyne 1 raises
    // Wayvern 2 to 3 and clears Framora; from { 1, 3, 0 }, leaving Irisyne 1 for 0 or 2 drops
    // Wayvern back to 2; choosing Wayvern 3 pulls Irisyne from 0 to 1. Choosing Wayvern 0 clears
    // nothing else, so { 2, 2, 2 } becomes { 2, 0, 2 }.
    const Case cases[] = {
        { { 2, 2, 0 }, Unit::Framora, 1, { 0, 0, 1 } },
        { { 2, 2, 0 }, Unit::Framora, 2, { 0, 2, 2 } },
        { { 1, 3, 0 }, Unit::Framora, 0, { 1, 3, 0 } },
        { { 0, 2, 2 }, Unit::Irisyne, 1, { 1, 3, 0 } },
        { { 0, 0, 2 }, Unit::Irisyne, 1, { 1, 0, 0 } },
        { { 1, 3, 0 }, Unit::Irisyne, 2, { 2, 2, 0 } },
        { { 0, 0, 1 }, Unit::Irisyne, 2, { 2, 0, 0 } },
        { { 1, 3, 0 }, Unit::Irisyne, 0, { 0, 2, 0 } },
        { { 2, 1, 0 }, Unit::Irisyne, 0, { 0, 1, 0 } },
        { { 2, 0, 2 }, Unit::Wayvern, 1, { 0, 1, 0 } },
        { { 0, 0, 1 }, Unit::Wayvern, 2, { 0, 2, 0 } },
        { { 0, 0, 2 }, Unit::Wayvern, 2, { 0, 2, 2 } },
        { { 0, 0, 2 }, Unit::Wayvern, 3, { 1, 3, 0 } },
        { { 2, 2, 2 }, Unit::Wayvern, 0, { 2, 0, 2 } },
    };
    for (const Case& c : cases) {
        const QNLPeripheralStatuses got = QNLApplyStatusExclusion(c.before, c.unit, c.status);
        EXPECT_EQ(got, c.after) << nameOf(c.unit) << " := " << c.status << " from I " << c.before.irisyne << " W "
                                << c.before.wayvern << " F " << c.before.framora << " gives I " << got.irisyne
                                << " W " << got.wayvern << " F " << got.framora;
    }
}

TEST(PeripheralStatusRulesTest, CellsAreEnabledByTheOtherUnitsStatuses)
{
    // For each (I, W, F): the enabled flags of Irisyne 1, 2, Framora 1, 2,
    // Wayvern 2, 3.
    struct Case {
        QNLPeripheralStatuses s;
        bool i1, i2, f1, f2, w2, w3;
    };
    // Wayvern 3 is enabled just in the two rows with Irisyne 1; Wayvern 2 is disabled in those
    // rows and beside Framora 1. The row { 0, 1, 0 } shows Wayvern 1 disabling the nonzero cells
    // of both other units.
    const Case cases[] = {
        { { 0, 0, 0 }, true, true, true, true, true, false },
        { { 1, 3, 0 }, true, false, false, false, false, true },
        { { 0, 0, 1 }, false, false, true, true, false, false },
        { { 0, 2, 2 }, false, false, false, true, true, false },
        { { 2, 2, 0 }, false, true, false, false, true, false },
        { { 0, 1, 0 }, false, false, false, false, true, false },
        { { 1, 0, 0 }, true, true, false, false, false, true },
    };
    for (const Case& c : cases) {
        const auto at = [&](Unit u, std::int32_t status) { return QNLStatusCellEnabled(c.s, u, status); };
        const std::string where = "I " + std::to_string(c.s.irisyne) + " W " + std::to_string(c.s.wayvern) + " F " +
                                  std::to_string(c.s.framora);
        EXPECT_EQ(at(Unit::Irisyne, 1), c.i1) << where;
        EXPECT_EQ(at(Unit::Irisyne, 2), c.i2) << where;
        EXPECT_EQ(at(Unit::Framora, 1), c.f1) << where;
        EXPECT_EQ(at(Unit::Framora, 2), c.f2) << where;
        EXPECT_EQ(at(Unit::Wayvern, 2), c.w2) << where;
        EXPECT_EQ(at(Unit::Wayvern, 3), c.w3) << where;
        // Status 0 of each unit and Wayvern 1 have no column in the table because they are
        // expected to be enabled in every row.
        for (Unit u : { Unit::Irisyne, Unit::Wayvern, Unit::Framora })
            EXPECT_TRUE(at(u, 0)) << nameOf(u) << " cell 0 at " << where;
        EXPECT_TRUE(at(Unit::Wayvern, 1)) << "the Wayvern's cell 1 stays enabled at " << where;
    }
}

TEST(PeripheralStatusRulesTest, TheMatricesShowTheStatusesAfterAChoice)
{
    QNLStatusMatrices matrices;
    int wayvernChanges = 0;
    matrices.matrix(Unit::Wayvern).changed = [&] { ++wayvernChanges; };
    matrices.matrix(Unit::Wayvern).selectCellWithTag(3);
    matrices.handleStatusPrefRadioGroups(11);
    EXPECT_EQ(matrices.statuses(), (QNLPeripheralStatuses { 1, 3, 0 }));
    EXPECT_GT(wayvernChanges, 1);
    // Returns a copy of the cell, so a later change needs a new call. The tag must belong to the
    // matrix, since the result is dereferenced.
    const auto cell = [&](Unit u, std::int32_t tag) { return *matrices.matrix(u).cellWithTag(tag); };
    EXPECT_TRUE(cell(Unit::Irisyne, 1).on);
    EXPECT_FALSE(cell(Unit::Irisyne, 0).on);
    EXPECT_EQ(matrices.matrix(Unit::Irisyne).selectedTag(), 1);
    EXPECT_FALSE(cell(Unit::Framora, 1).enabled);
    EXPECT_FALSE(cell(Unit::Framora, 2).enabled);
    EXPECT_TRUE(cell(Unit::Wayvern, 3).enabled);

    // 9 and 13 lie just outside the matrix tags 10 to 12.
    for (std::int32_t tag : { 0, 9, 13 }) {
        EXPECT_EQ(matrices.matrixWithTag(tag), nullptr);
        matrices.handleStatusPrefRadioGroups(tag);
        EXPECT_EQ(matrices.statuses(), (QNLPeripheralStatuses { 1, 3, 0 })) << "tag " << tag << " changes nothing";
    }
}

} // namespace
