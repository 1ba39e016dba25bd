#include "tools/packgen/check_classes.h"

#include <gtest/gtest.h>

namespace qv::packgen {
namespace {

Json choices(const std::vector<std::string>& texts) {
    Json out = Json::array();
    const char* ids[] = {"a", "b", "c", "d", "e"};
    for (std::size_t i = 0; i < texts.size(); ++i)
        out.push_back({{"id", ids[i]}, {"text", texts[i]}});
    return out;
}

Json goesWith(const std::string& stem, const std::vector<std::string>& texts) {
    return {{"stem", {{"text", stem + ": which word belongs with these three?"}}},
            {"choices", choices(texts)},
            {"answer", "a"},
            {"rule", {{"form", "goes_with"}}}};
}

// Where the row asks for close kinds, a wrong word told apart at a glance (a cheek beside
// joints) is named; a close one (a shark beside mammals that live in water) passes, and an
// unrelated one fails at every difficulty.
TEST(CheckClasses, ClassificationWrongWordsAreOfCloseKindsWhereAsked) {
    const Json close = goesWith("Whale, dolphin, seal", {"walrus", "shark", "tuna", "trout"});
    const Json nearOnly = goesWith("Elbow, knee, ankle", {"wrist", "cheek", "chin", "lip"});
    const Json unrelated = goesWith("Whale, dolphin, seal", {"walrus", "shark", "tuna", "hour"});
    EXPECT_EQ(checkClassification(close, true), "");
    EXPECT_EQ(checkClassification(nearOnly, false), "");
    EXPECT_NE(checkClassification(nearOnly, true).find("cheek"), std::string::npos);
    EXPECT_NE(checkClassification(unrelated, false).find("unrelated"), std::string::npos);
    Json twoFit = goesWith("Whale, dolphin, seal", {"walrus", "porpoise", "tuna", "trout"});
    EXPECT_NE(checkClassification(twoFit, true), "");
}

// Where the row asks for kinds told by meaning alone, units of length beside units of weight are
// named however rare the words, as is a topic kind shown against the same; ways of looking beside
// each other pass.
TEST(CheckClasses, ClassificationTopKindsAreToldByMeaningWhereAsked) {
    const Json units = goesWith("Yard, mile, centimeter", {"kilometer", "ton", "ounce", "pound"});
    const Json metals = goesWith("Iron, copper, zinc", {"tin", "ruby", "opal", "topaz"});
    const Json looking = goesWith("Glance, glimpse, peek", {"peep", "stare", "gaze", "gawk"});
    EXPECT_EQ(checkClassification(units, true, false), "");
    EXPECT_NE(checkClassification(units, true, true).find("units of"), std::string::npos);
    EXPECT_NE(checkClassification(metals, true, true).find("metals"), std::string::npos);
    EXPECT_EQ(checkClassification(looking, true, true), "");
}

Json letterGrid(const std::string& rows, const std::vector<std::string>& texts,
                const std::string& answer) {
    return {{"stem", {{"text", rows + "Which letters belong where the question mark is?"}}},
            {"choices", choices(texts)},
            {"answer", answer},
            {"rule", {{"kind", "word"}, {"rows", Json::array()}}}};
}

// Letter grids are read from the stem: a move-then-turn grid and a growing-step grid give one
// group, and the key must be the choice showing it; a grid two rules fit is refused.
TEST(CheckClasses, LetterGridsAreWorkedOutFromTheRows) {
    const std::string turning = "P Q R   S R Q   R S T\nU V W   X W V   W X Y\nH I J   K J I   ?\n";
    EXPECT_EQ(checkLetterGrid(letterGrid(turning, {"J K L", "L K J", "I J K"}, "a")), "");
    EXPECT_NE(checkLetterGrid(letterGrid(turning, {"J K L", "L K J", "I J K"}, "b")), "");
    const std::string growing = "A B   B C   D E\nK L   L M   N O\nF G   G H   ?\n";
    EXPECT_EQ(checkLetterGrid(letterGrid(growing, {"H I", "I J", "J K"}, "b")), "");
    const std::string open = "A   B   C\nK   L   M\nF   G   ?\n";
    EXPECT_EQ(checkLetterGrid(letterGrid(open, {"H", "I", "J"}, "a")), "");
    const std::string oneRow = "A   B   C\nF   G   ?\n";
    EXPECT_NE(checkLetterGrid(letterGrid(oneRow, {"H", "I", "J"}, "a")), "");
}

Json analogy(const std::vector<std::string>& values) {
    Json ch = Json::array();
    const char* ids[] = {"a", "b", "c", "d"};
    for (std::size_t i = 0; i < values.size(); ++i)
        ch.push_back({{"id", ids[i]}, {"image", "obj/" + values[i] + ".svg"}});
    return {{"choices", ch},
            {"answer", "a"},
            {"rule",
             {{"kind", "relation"},
              {"pair", {"page", "book"}},
              {"given", "leaves"},
              {"values", values}}}};
}

// page : book :: leaves : tree. Wholes of the same relation (a bird) and things that go with
// leaves in another way (a koala eats them) are near; sushi is named as unrelated.
TEST(CheckClasses, AnalogyWrongPicturesAreNear) {
    EXPECT_EQ(checkAnalogyChoices(analogy({"tree", "bird", "koala"})), "");
    EXPECT_NE(checkAnalogyChoices(analogy({"tree", "bird", "sushi"})).find("sushi"),
              std::string::npos);
    Json grows = analogy({"tree", "butterfly", "evergreen"});
    grows["rule"]["pair"] = {"caterpillar", "butterfly"};
    grows["rule"]["given"] = "seedling";
    EXPECT_NE(checkAnalogyChoices(grows).find("evergreen"), std::string::npos);
}

} // namespace
} // namespace qv::packgen
