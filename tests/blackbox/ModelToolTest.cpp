// vyr7k-model on real files: a new model and a new keyset read and write
// back byte-identical, dump prints the summary, and bad input gives a
// non-zero exit.
#include "platform/plist/Plist.h"
#include "platform/plist/PlistIO.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PlistBuild.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using tests::ChildProcess;

// One finished run of the tool. exitCode is compared straight with a number: an empty optional
// equals no int, so a run without an exit code fails such a check just as a wrong code does.
struct ToolRun {
    std::optional<int> exitCode;
    std::vector<std::string> lines;
};

// Takes the arguments by value because the program's own path is inserted in front of them before
// the child starts.
ToolRun runTool(std::vector<std::string> args)
{
    args.insert(args.begin(), tests::binDir() + "/vyr7k-model");
    ChildProcess child(args);
    EXPECT_TRUE(child.started());
    // The predicate matches no line, so the wait ends at the end of output or after 20 seconds.
    // Reading comes before waitForExit so that lines() below has the whole output.
    child.waitForLine([](const std::string&) { return false; }, 20.0); // reads to the end of the output
    return { child.waitForExit(20.0), child.lines() };
}

// All tests here share one folder and reuse names such as model.plist and domain.plist. A test
// that reads one of those has the tool write it first and does not count on what another test left
// behind.
std::string path(const std::string& name) { return tests::TestEnvironment::root() + "/" + name; }

// A new default model archive, written by the tool and read back.
platform::Expected<platform::Plist> newModelArchive(const std::string& name)
{
    // EXPECT and not ASSERT, because a fatal gtest assertion needs a function returning void. A
    // failed run is reported here, and the caller still has to check the returned value before
    // using it.
    EXPECT_EQ(runTool({ "new", path(name) }).exitCode, 0);
    return platform::plist::readFile(path(name));
}

// A control's or display's dictionary in the first layer of a keyset archive.
platform::PlistDictionary& firstLayerCell(platform::Plist& keyset, const char* key, std::size_t group,
                                          std::size_t index)
{
    // Nothing is checked on the way down: the archive must have a first layer, and key must name
    // an array of arrays of dictionaries with group and index in range. The result refers into the
    // caller's tree, so edits through it change that tree and it must not outlive it.
    platform::PlistDictionary& layer = *(*keyset.asDictionary()->array("QNLLayers"))[0].asDictionary();
    return *(*(*layer.array(key))[group].asArray())[index].asDictionary();
}

TEST(ModelTool, NewModelRoundTripsByteIdenticalAndDumps)
{
    ASSERT_EQ(runTool({ "new", path("model.plist") }).exitCode, 0);
    ASSERT_EQ(runTool({ "roundtrip", path("model.plist"), path("again.plist") }).exitCode, 0);
    const std::string first = tests::readTextFile(path("model.plist"));
    // A missing file reads as an empty string, so without this check two absent files would
    // compare equal on the next line.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(tests::readTextFile(path("again.plist")), first);

    ToolRun dump = runTool({ "dump", path("model.plist") });
    ASSERT_EQ(dump.exitCode, 0);
    ASSERT_GE(dump.lines.size(), 3u);
    EXPECT_EQ(dump.lines[0], "model keysets 1 address 192.168.1.250 port 23 one-touch 0 statuses 0 0 0");
    EXPECT_EQ(dump.lines[1].rfind("keyset 0 \"Default\" signature '----'", 0), 0u) << dump.lines[1];
    EXPECT_EQ(dump.lines[3], "  control 0/0 type 0 \"M1\" user \"\" action none");
    // Two opening lines, then four layers of 1 + 1167 + 441 = 1609 lines each: 2 + 4 * 1609 =
    // 6438.
    EXPECT_EQ(dump.lines.size(), 2u + 4 * (1 + 1167 + 441));
}

// The dump names each action by type code and descriptor and adds each
// display's preview, one line per control.
TEST(ModelTool, DumpShowsActionsAndDisplayPreviews)
{
    using platform::Plist;
    using platform::PlistDictionary;
    auto file = newModelArchive("actions.plist");
    ASSERT_TRUE(file);
    // A reference into file, not a copy: the edits below reach the disk when file is written back.
    Plist& keyset = (*file->asDictionary()->array("QNLKeysets"))[0];
    auto cell = [&](const char* key, std::size_t group, std::size_t index) -> PlistDictionary& {
        return firstLayerCell(keyset, key, group, index);
    };
    using tests::dictionaryOf;
    // The descriptor depends on more than the type code: 0x105 with a QNLSpMode of 4 is expected
    // to print as "Layer 1 Selector".
    cell("QNLGroups", 0, 0).set("QNLAction", dictionaryOf({ { "QNLActnType", Plist::integer(0x105) },
                                                            { "QNLSpMode", Plist::integer(4) } }));
    // Control 4/0 supplies the first name in the encoder names preview of display 0/1, checked
    // further down.
    cell("QNLGroups", 4, 0).set("QNLUName", Plist::string("Gain"));
    // A raw line feed in a name would split its control over two lines of the dump. It must print
    // as the two characters \n, which both the line count and the text of control 5/0 check.
    cell("QNLGroups", 5, 0).set("QNLUName", Plist::string("Two\nLines"));
    cell("QNLDisplays", 0, 0).set("QNLAction", dictionaryOf({ { "QNLActnType", Plist::integer(0x100001) },
                                                              { "QNLDisplayTxt", Plist::string("Hello") } }));
    cell("QNLDisplays", 0, 1).set("QNLAction", dictionaryOf({ { "QNLActnType", Plist::integer(0x100002) } }));
    // Three ids of -1 give three empty preview lines. Joined, they are two line feeds, printed as
    // "\n\n".
    const platform::PlistArray noGroups { Plist::integer(-1), Plist::integer(-1), Plist::integer(-1) };
    cell("QNLDisplays", 2, 0).set("QNLAction", dictionaryOf({ { "QNLActnType", Plist::integer(0x100402) },
                                                              { "QNLGroupID", noGroups } }));
    ASSERT_TRUE(platform::plist::writeFileAtomic(path("actions.plist"), *file));

    ToolRun dump = runTool({ "dump", path("actions.plist") });
    ASSERT_EQ(dump.exitCode, 0);
    EXPECT_EQ(dump.lines.size(), 2u + 4 * (1 + 1167 + 441)) << "one line per control";
    // Finds the first line with the given start, so the cell of the first layer, the one edited
    // above. The starts end in a space to keep "display 0/1 " from matching a display 0/10. With
    // no match the result is empty and the caller's check fails.
    auto lineWith = [&](const std::string& start) {
        for (const std::string& line : dump.lines)
            if (line.rfind(start, 0) == 0)
                return line;
        return std::string();
    };
    EXPECT_EQ(lineWith("  control 5/0 "), "  control 5/0 type 0 \"F1\" user \"Two\\nLines\" action none");
    EXPECT_EQ(lineWith("  control 0/0 "), "  control 0/0 type 0 \"M1\" user \"\" action 0x105 \"Layer 1 Selector\"");
    const std::string text = lineWith("  display 0/0 ");
    // Quotes inside the descriptor are not escaped, so the custom text stands in its own quotes
    // within the outer ones.
    EXPECT_NE(text.find(" action 0x100001 \"Custom Text \"Hello\"\" preview \"Hello\""), std::string::npos) << text;
    // "Gain" is padded to 8 characters and followed by 32 spaces for the names left blank, 40 in
    // all.
    const std::string names = lineWith("  display 0/1 ");
    EXPECT_NE(names.find(" action 0x100002 \"Encoder Names\" preview \"Gain    " + std::string(32, ' ') + "\""),
              std::string::npos)
        << names;
    const std::string lines = lineWith("  display 2/0 ");
    EXPECT_NE(lines.find(" preview \"\\n\\n\""), std::string::npos) << "line feeds print as \\n: " << lines;
}

// A display's preview of control names shows the names of the keyset it
// belongs to, whichever keyset the model has selected.
TEST(ModelTool, PreviewsShowTheNamesOfTheKeysetPrinted)
{
    using platform::Plist;
    using platform::PlistDictionary;
    auto file = newModelArchive("two.plist");
    ASSERT_TRUE(file);
    platform::PlistArray& keysets = *file->asDictionary()->array("QNLKeysets");
    // The copy is made before either keyset is edited, so the two differ just in what the loop
    // below sets.
    keysets.push_back(keysets[0]);
    const char* const names[] = { "Gain", "Trim" };
    // Both keysets get the same display action but a different name on control 4/0, so the preview
    // text tells which keyset's names were used.
    for (std::size_t k = 0; k < 2; ++k) {
        firstLayerCell(keysets[k], "QNLGroups", 4, 0).set("QNLUName", Plist::string(names[k]));
        firstLayerCell(keysets[k], "QNLDisplays", 0, 1)
            .set("QNLAction", tests::dictionaryOf({ { "QNLActnType", Plist::integer(0x100002) } }));
    }
    ASSERT_TRUE(platform::plist::writeFileAtomic(path("two.plist"), *file));
    // The second keyset also goes into a file of its own, where there is no model around it to
    // take names from.
    ASSERT_TRUE(platform::plist::writeFileAtomic(path("Trim.v7Yz"), keysets[1]));

    // The previews of a dump, in order: display 0/1 of each keyset's first layer.
    auto previews = [](const ToolRun& run) {
        std::vector<std::string> found;
        for (const std::string& line : run.lines) {
            // A line without a preview is skipped. That leaves out display 0/1 of the other
            // layers, which was given no action, so one entry per keyset remains.
            const std::size_t at = line.find(" preview ");
            if (line.rfind("  display 0/1 ", 0) == 0 && at != std::string::npos)
                found.push_back(line.substr(at + 9));
        }
        return found;
    };
    // The four fixed spaces fill a name of four letters up to 8 characters; a name of another
    // length would need different padding.
    const auto padded = [](const char* name) { return "\"" + std::string(name) + "    " + std::string(32, ' ') + "\""; };
    const ToolRun model = runTool({ "dump", path("two.plist") });
    ASSERT_EQ(model.exitCode, 0);
    const auto modelPreviews = previews(model);
    ASSERT_EQ(modelPreviews.size(), 2u);
    EXPECT_EQ(modelPreviews[0], padded("Gain"));
    EXPECT_EQ(modelPreviews[1], padded("Trim")) << "the second keyset shows its own names";

    const ToolRun keyset = runTool({ "dump", path("Trim.v7Yz") });
    ASSERT_EQ(keyset.exitCode, 0);
    const auto keysetPreviews = previews(keyset);
    ASSERT_EQ(keysetPreviews.size(), 1u);
    EXPECT_EQ(keysetPreviews[0], padded("Trim")) << "a keyset file shows its own names";
}

TEST(ModelTool, KeysetFileRoundTripsAndIsToldApartByContent)
{
    // The empty signature is a valid argument, unlike the seven-letter one in BadInputFails, and
    // must come back as ''.
    ASSERT_EQ(runTool({ "keyset", "new", "Viewer", "", "org.example.Viewer", path("Viewer.v7Yz") }).exitCode, 0);
    ASSERT_EQ(runTool({ "roundtrip", path("Viewer.v7Yz"), path("Copy.v7Yz") }).exitCode, 0);
    EXPECT_EQ(tests::readTextFile(path("Copy.v7Yz")), tests::readTextFile(path("Viewer.v7Yz")));
    ToolRun dump = runTool({ "dump", path("Viewer.v7Yz") });
    ASSERT_EQ(dump.exitCode, 0);
    ASSERT_FALSE(dump.lines.empty());
    // A keyset file has no model line, so its keyset line comes first, where a model's dump has it
    // second. The file name plays no part in the arguments that could tell the tool which kind it
    // is reading.
    EXPECT_EQ(dump.lines[0].rfind("keyset 0 \"Viewer\" signature '' target 'View' bundle \"org.example.Viewer\"", 0),
              0u)
        << dump.lines[0];
}

TEST(ModelTool, DomainHoldsTheSurfaceAddressAndTheKeysetsInOrder)
{
    ASSERT_EQ(runTool({ "domain", path("domain.plist"), "--address", "127.0.0.1", "--port", "4000", "--keyset", "Cut",
                        "????", "org.example.cut" })
                  .exitCode,
              0);
    auto domain = platform::plist::readFile(path("domain.plist"));
    // Both the read and the type of the root are checked before the dictionary is used, since a
    // readable file could still hold another kind of value.
    ASSERT_TRUE(domain && domain->asDictionary());
    const platform::PlistDictionary& values = *domain->asDictionary();
    EXPECT_EQ(*values.string("QNLIPAdr"), "127.0.0.1");
    EXPECT_EQ(values.number<std::int64_t>("QNLEnetPrt"), 4000);
    // The model archive sits as a nested dictionary beside the address and port, not as a file of
    // its own.
    const platform::PlistDictionary* model = values.dictionary("QNLModelData");
    ASSERT_NE(model, nullptr);
    const platform::PlistArray& keysets = *model->array("QNLKeysets");
    ASSERT_EQ(keysets.size(), 2u) << "the default keyset, then the one named";
    EXPECT_EQ(*keysets[0].asDictionary()->string("QNLName"), "Default");
    EXPECT_EQ(*keysets[1].asDictionary()->string("QNLSig"), "????");
    EXPECT_EQ(*keysets[1].asDictionary()->string("QNLAppBID"), "org.example.cut");

    // The domain's dump is the dump of its model archive alone.
    ASSERT_TRUE(platform::plist::writeFileAtomic(path("alone.plist"), platform::Plist(*model)));
    const ToolRun ofDomain = runTool({ "dump", path("domain.plist") });
    EXPECT_EQ(ofDomain.exitCode, 0);
    // Two runs that both printed nothing would otherwise pass the comparison below.
    ASSERT_FALSE(ofDomain.lines.empty());
    EXPECT_EQ(ofDomain.lines, runTool({ "dump", path("alone.plist") }).lines);
}

// An action dictionary in its own XML file, as the demo writes one.
void writeAction(const std::string& name, platform::PlistDictionary action)
{
    // A failed ASSERT leaves just this helper, not the test that called it; the test goes on and
    // fails where the tool needs the file.
    ASSERT_TRUE(platform::plist::writeFileAtomic(path(name), platform::Plist(std::move(action))));
}

TEST(ModelTool, ActionSetsTheControlsActionInAModelAKeysetFileAndADomain)
{
    using platform::Plist;
    using tests::dictionaryOf;
    // A key sequence is an array of keystroke dictionaries, here with a single entry.
    platform::PlistDictionary keystroke = dictionaryOf({ { "QNLKCode", Plist::integer(11) }, { "QNLMods", Plist::integer(0) } });
    platform::PlistArray keys;
    keys.push_back(Plist(std::move(keystroke)));
    // One action file serves all three targets below. None of them starts with an action of type
    // 0x102, so that code marks the control that was changed.
    writeAction("keys.plist", dictionaryOf({ { "QNLActnType", Plist::integer(0x102) },
                                             { "QNLDelay", Plist::real(50) },
                                             { "QNLKeySeq", Plist(keys) } }));
    ASSERT_EQ(runTool({ "new", path("model.plist") }).exitCode, 0);
    ASSERT_EQ(runTool({ "keyset", "new", "Viewer", "ABCD", "org.example.Viewer", path("Viewer.v7Yz") }).exitCode, 0);
    ASSERT_EQ(runTool({ "domain", path("domain.plist"), "--address", "127.0.0.1", "--port", "4000", "--keyset",
                        "Viewer", "ABCD", "org.example.Viewer" })
                  .exitCode,
              0);
    // Columns: file, keyset index, the line of control 0/3 of layer 1.
    const struct {
        const char* file;
        // Passed to the tool as text. The domain needs 1 because its keyset 0 is the default one
        // and the keyset named on the command line follows it.
        const char* keyset;
    } cases[] = { { "model.plist", "0" }, { "Viewer.v7Yz", "0" }, { "domain.plist", "1" } };
    for (const auto& c : cases) {
        // After the file come the keyset index, the layer, the group and the control within it.
        // The file is changed in place, so the dump below reads the same path.
        ASSERT_EQ(runTool({ "action", path(c.file), c.keyset, "1", "0", "3", path("keys.plist") }).exitCode, 0)
            << c.file;
        ToolRun dump = runTool({ "dump", path(c.file) });
        ASSERT_EQ(dump.exitCode, 0) << c.file;
        // Collects each line with the new action across all layers and keysets, so a change that
        // spilled onto another control would show as a second entry.
        std::vector<std::string> set;
        for (const std::string& line : dump.lines)
            if (line.find(" action 0x102 ") != std::string::npos)
                set.push_back(line);
        ASSERT_EQ(set.size(), 1u) << c.file << ": only the control named";
        EXPECT_EQ(set[0].rfind("  control 0/3 type 0 \"M4\"", 0), 0u) << c.file << ": " << set[0];
    }
    auto domain = platform::plist::readFile(path("domain.plist"));
    ASSERT_TRUE(domain && domain->asDictionary());
    EXPECT_EQ(*domain->asDictionary()->string("QNLIPAdr"), "127.0.0.1") << "the rest of the domain stays";
}

TEST(ModelTool, BadInputFails)
{
    // Each stream is a temporary that is closed at the end of its statement, so the text is on
    // disk before the tool runs. This file is a valid property list with the wrong root type; the
    // next is no property list at all.
    std::ofstream(path("array.plist")) << "<plist version=\"1.0\"><array/></plist>";
    std::ofstream(path("garbage.plist")) << "not a property list";
    ASSERT_EQ(runTool({ "new", path("model.plist") }).exitCode, 0);
    // Taken before the failing runs, to compare with the file once they are done.
    const std::string model = tests::readTextFile(path("model.plist"));
    const std::vector<std::vector<std::string>> cases = {
        { "dump", path("missing.plist") },
        { "dump", path("array.plist") },
        { "roundtrip", path("garbage.plist"), path("out.plist") },
        { "keyset", "new", "A", "toolong", "x.A", path("A.v7Yz") },
        { "domain", path("d.plist"), "--address", "127.0.0.1", "--port", "0" },
        { "domain", path("d.plist"), "--port", "23" },
        { "domain", path("d.plist"), "--address", "127.0.0.1", "--port", "23", "--keyset", "A", "toolong", "" },
        { "new" },
        { "frobnicate", "x" },
        { "action", path("model.plist"), "0", "0", "0", "99999", path("keys.plist") },
        { "action", path("model.plist"), "0", "0", "x", "0", path("keys.plist") },
        { "action", path("model.plist"), "0", "0", "0", "0", path("array.plist") },
        { "action", path("model.plist"), "0", "0", "0", "0", path("garbage.plist") },
    };
    for (const auto& args : cases) {
        ToolRun run = runTool(args);
        // Checked first because the next line dereferences the code.
        ASSERT_TRUE(run.exitCode.has_value());
        // Either code counts as a failure; which of the two a given case returns is left open.
        EXPECT_TRUE(*run.exitCode == 1 || *run.exitCode == 2) << args[0] << " exited " << *run.exitCode;
        EXPECT_TRUE(run.lines.empty()) << "errors go to stderr only";
    }
    // The garbage input must fail before anything is written. An absent output file passes too, as
    // it reads as empty.
    EXPECT_TRUE(tests::readTextFile(path("out.plist")).empty());
    EXPECT_EQ(tests::readTextFile(path("model.plist")), model) << "a failed action leaves the file as it was";
}

} // namespace
