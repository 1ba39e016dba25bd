// The verbal and quantitative section generators: determinism, variety, one right answer.
#include "content_model/generators/antonyms.h"
#include "content_model/generators/section_kit.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace qv::gen {
namespace {

struct Case {
    std::string key;
    TestId test;
    std::string level;
};

std::unique_ptr<SectionGenerator> generatorNamed(const std::string& key) {
    static const std::map<std::string, std::function<std::unique_ptr<SectionGenerator>()>> made{
        {"antonyms", [] { return std::make_unique<Antonyms>(); }},
    };
    auto it = made.find(key);
    return it == made.end() ? nullptr : it->second();
}

PackContext packFor(TestId test, const std::string& level) {
    PackContext p;
    p.test = test;
    p.level = level;
    const bool young = level == "5/6" || level == "7" || level == "8" || level == "A" ||
                       level == "B" || level == "C";
    p.reader = !young;
    p.choices = young ? (test == TestId::olsat ? 4 : 3) : (test == TestId::olsat ? 5 : 5);
    return p;
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    auto add = [&](const std::vector<std::string>& keys, TestId test,
                   const std::vector<std::string>& levels) {
        for (const auto& k : keys)
            for (const auto& l : levels)
                cases.push_back({k, test, l});
    };
    add({"antonyms"}, TestId::olsat, {"D", "E", "F"});
    return cases;
}

// What makes two items the same question: the stem, the stem pictures and the right choice.
std::string questionOf(const Item& item) {
    std::string q = item.stem.text.value_or("") + "|";
    if (item.extra.contains("layout"))
        q += item.extra["layout"].dump();
    for (const auto& c : item.choices)
        if (c.id == item.answer)
            q += "|" + c.text.value_or("") + "|" + c.image.value_or("");
    return q;
}

std::string choiceContent(const Choice& c) {
    return c.text.value_or("") + "|" + c.image.value_or("");
}

// The text of the right choice as the rule alone says it, or "" when the rule names a picture.
std::string expectedText(const Json& rule) {
    const std::string kind = rule.at("kind");
    if (kind == "antonym")
        return rule.at("answer");
    return "";
}

class Generators : public ::testing::TestWithParam<Case> {};

TEST_P(Generators, SameSeedGivesSameItem) {
    const Case& c = GetParam();
    auto gen = generatorNamed(c.key);
    ASSERT_TRUE(gen);
    const PackContext pack = packFor(c.test, c.level);
    for (int d = 1; d <= 5; ++d)
        for (std::uint64_t seed : {0ULL, 7ULL, 123456789ULL}) {
            Generated a = gen->make(pack, d, seed);
            Generated b = gen->make(pack, d, seed);
            EXPECT_EQ(a.item.toJson(), b.item.toJson());
            ASSERT_EQ(a.pictures.size(), b.pictures.size());
            for (std::size_t i = 0; i < a.pictures.size(); ++i) {
                EXPECT_EQ(a.pictures[i].name, b.pictures[i].name);
                EXPECT_EQ(a.pictures[i].drawing, b.pictures[i].drawing);
            }
        }
}

TEST_P(Generators, EnoughDistinctQuestionsAtEveryDifficulty) {
    const Case& c = GetParam();
    auto gen = generatorNamed(c.key);
    ASSERT_TRUE(gen);
    const PackContext pack = packFor(c.test, c.level);
    std::map<std::string, int> difficultyOf;
    for (int d = 1; d <= 5; ++d) {
        std::set<std::string> here;
        for (std::uint64_t seed = 0; seed < 40; ++seed) {
            const Item item = gen->make(pack, d, seed).item;
            const std::string q = questionOf(item);
            here.insert(q);
            auto [it, fresh] = difficultyOf.emplace(q, d);
            EXPECT_EQ(it->second, d) << c.key << " " << c.level << ": the same question at two "
                                     << "difficulties: " << q;
        }
        EXPECT_GE(here.size(), 8u) << c.key << " " << c.level << " difficulty " << d;
    }
    EXPECT_GE(difficultyOf.size(), 60u) << c.key << " " << c.level;
}

TEST_P(Generators, ExactlyOneChoiceFitsTheRule) {
    const Case& c = GetParam();
    auto gen = generatorNamed(c.key);
    ASSERT_TRUE(gen);
    const PackContext pack = packFor(c.test, c.level);
    std::map<std::string, int> answerCounts;
    for (int d = 1; d <= 5; ++d)
        for (std::uint64_t seed = 0; seed < 30; ++seed) {
            const Generated g = gen->make(pack, d, seed);
            const Item& item = g.item;
            SCOPED_TRACE(c.key + " " + c.level + " d" + std::to_string(d) + " seed " +
                         std::to_string(seed) + ": " + item.stem.text.value_or(""));
            EXPECT_EQ(item.subtest, c.key);
            EXPECT_EQ(item.difficulty, d);
            ASSERT_EQ(item.choices.size(), static_cast<std::size_t>(pack.choices));
            std::set<std::string> contents;
            for (std::size_t i = 0; i < item.choices.size(); ++i) {
                EXPECT_EQ(item.choices[i].id, kit::letter(i));
                EXPECT_TRUE(item.choices[i].text || item.choices[i].image);
                contents.insert(choiceContent(item.choices[i]));
                if (item.choices[i].image) {
                    bool drawn = false;
                    for (const auto& p : g.pictures)
                        drawn = drawn || p.name == *item.choices[i].image;
                    EXPECT_TRUE(drawn || item.choices[i].image->rfind("obj/", 0) == 0)
                        << "choice picture without a drawing: " << *item.choices[i].image;
                }
            }
            EXPECT_EQ(contents.size(), item.choices.size()) << "two choices look the same";
            answerCounts[item.answer]++;

            ASSERT_TRUE(item.extra.contains("rule"));
            const Json& rule = item.extra["rule"];
            const std::string want = expectedText(rule);
            if (!want.empty()) {
                int fits = 0;
                for (const auto& ch : item.choices)
                    if (ch.text == want) {
                        ++fits;
                        EXPECT_EQ(ch.id, item.answer);
                    }
                EXPECT_EQ(fits, 1) << rule.dump();
            }
            const std::string suffix = "That is answer " + item.answer + ".";
            const std::string why = item.explanation.text.value_or("");
            ASSERT_GE(why.size(), suffix.size() + 2);
            EXPECT_EQ(why.substr(why.size() - suffix.size()), suffix);
            EXPECT_EQ(why[why.size() - suffix.size() - 1], ' ');
        }
    // The right answer lands in every position.
    EXPECT_EQ(answerCounts.size(), static_cast<std::size_t>(pack.choices)) << c.key;
}

INSTANTIATE_TEST_SUITE_P(AllSections, Generators, ::testing::ValuesIn(allCases()),
                         [](const auto& info) {
                             std::string name = info.param.key + "_" + nameOf(info.param.test) +
                                                "_" + info.param.level;
                             for (auto& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
} // namespace qv::gen
