/*
 * Holds the constant prize list and converts ownership to and from text. BuildPrizeTable copies
 * the rows into records with nothing owned, ApplyPrizeOwnership then marks the owned ones from the
 * stored string, and PrizeOwnershipString writes the flags back out. Records and text pieces are
 * matched by position alone, so the table must keep its order between saving and loading.
 */
#include "data/prize_table.h"

#include <charconv>

namespace {

// Uses plain pointers so that the whole table can be a compile-time constant; the records built
// from it hold their own std::string copies.
struct Row {
    int prizeType, gameType, gameMode, gameDifficulty, value0;
    const char* templatePath;
    const char* texturePath;
    const char* game;
};

// Position is part of the saved data: inserting, removing or moving a row would hand a player's
// prizes to different entries. A row added at the end reads as unowned from older strings.
// PRIZE_COUNT must match the number of rows, since a shorter list would still compile and leave
// null paths, from which no std::string may be built.
constexpr std::array<Row, PRIZE_COUNT> ROWS{{
    {0, 0, 0, 0, 1000, "Prize_zoo/Bear", "Prize_zoo/Bear12", "floppark"},
    {0, 0, 0, 1, 1000, "Prize_zoo/Bear", "Prize_zoo/Bear04", "floppark"},
    {0, 0, 0, 2, 800, "Prize_zoo/Bear", "Prize_zoo/Bear06", "floppark"},
    {0, 0, 0, 3, 500, "Prize_zoo/Bear", "Prize_zoo/Bear08", "floppark"},
    {0, 0, 0, 0, 3000, "Prize_zoo/Kirin", "Prize_zoo/Kirin12", "floppark"},
    {0, 0, 0, 1, 3500, "Prize_zoo/Kirin", "Prize_zoo/Kirin13", "floppark"},
    {0, 0, 0, 2, 3000, "Prize_zoo/Kirin", "Prize_zoo/Kirin00", "floppark"},
    {0, 0, 0, 3, 2000, "Prize_zoo/Kirin", "Prize_zoo/Kirin07", "floppark"},
    {0, 0, 1, 0, 400, "Prize_car/Pf_car_00", "Prize_car/trabant_ivory", "wheelrush"},
    {0, 0, 1, 1, 1400, "Prize_car/Pf_car_00", "Prize_car/trabant_green", "wheelrush"},
    {0, 0, 1, 2, 2000, "Prize_car/Pf_car_00", "Prize_car/trabant_red", "wheelrush"},
    {0, 0, 1, 0, 700, "Prize_car/Pf_car_05", "Prize_car/volkswagen_green", "wheelrush"},
    {0, 0, 1, 1, 2000, "Prize_car/Pf_car_05", "Prize_car/volkswagen_pink", "wheelrush"},
    {0, 0, 1, 2, 4000, "Prize_car/Pf_car_05", "Prize_car/volkswagen_yellow", "wheelrush"},
    {0, 1, 0, 0, 800, "Prize_cash/JPY", "", "coinslidejpy"},
    {0, 1, 0, 1, 800, "Prize_cash/USD", "", "coinslidejpy"},
    {0, 1, 0, 2, 700, "Prize_cash/EUR", "", "coinslidejpy"},
    {0, 1, 0, 3, 400, "Prize_cash/GBP", "", "coinslidejpy"},
    {0, 1, 0, 0, 2500, "Prize_cash/490", "Prize_cash/tex_creditcard_bl", "coinslidejpy"},
    {0, 1, 0, 1, 2500, "Prize_cash/490", "Prize_cash/tex_creditcard_r", "coinslidejpy"},
    {0, 1, 0, 2, 2000, "Prize_cash/490", "Prize_cash/tex_creditcard_gd", "coinslidejpy"},
    {0, 1, 0, 3, 1500, "Prize_cash/490", "Prize_cash/tex_creditcard_bk", "coinslidejpy"},
    {0, 1, 1, 0, 200, "Prize_cat/Siamese", "Prize_cat/siamese_000", "pawgrabber"},
    {0, 1, 1, 1, 1000, "Prize_cat/Siamese", "Prize_cat/siamese_003", "pawgrabber"},
    {0, 1, 1, 2, 1500, "Prize_cat/Siamese", "Prize_cat/siamese_002", "pawgrabber"},
    {0, 1, 1, 0, 500, "Prize_cat/Scottish", "Prize_cat/scottish_000", "pawgrabber"},
    {0, 1, 1, 1, 1500, "Prize_cat/Scottish", "Prize_cat/scottish_101", "pawgrabber"},
    {0, 1, 1, 2, 3000, "Prize_cat/Scottish", "Prize_cat/scottish_011", "pawgrabber"},
    {1, 0, 0, 0, 3, "Prize_sweets/Ginger", "Prize_sweets/ginger00", "sugarscoop"},
    {1, 0, 0, 0, 10, "Prize_sweets/Ginger", "Prize_sweets/ginger03", "sugarscoop"},
    {1, 0, 0, 0, 20, "Prize_sweets/Ginger", "Prize_sweets/ginger05", "sugarscoop"},
    {1, 0, 0, 0, 50, "Prize_sweets/Ginger", "Prize_sweets/ginger07", "sugarscoop"},
    {2, 0, 0, 0, 1, "Prize_sweets/Cut", "Prize_sweets/cut10", "sugarscoop"},
    {2, 0, 0, 0, 100, "Prize_sweets/Cut", "Prize_sweets/cut06", "sugarscoop"},
    {3, 0, 0, 0, 100, "Prize_sweets/Cut", "Prize_sweets/cut01", "sugarscoop"},
    {3, 0, 0, 0, 500, "Prize_sweets/Cut", "Prize_sweets/cut02", "sugarscoop"},
}};

}  // namespace

std::vector<PrizeRecord> BuildPrizeTable() {
    std::vector<PrizeRecord> table;
    table.reserve(PRIZE_COUNT);
    for (int i = 0; i < PRIZE_COUNT; ++i) {
        const Row& r = ROWS[i];
        // Values are given in the member order of PrizeRecord, so the two must change together;
        // the last 0 is own.
        table.push_back({i, r.prizeType, r.gameType, r.gameMode, r.gameDifficulty, r.value0,
                         r.templatePath, r.texturePath, r.game, 0});
    }
    return table;
}

void ApplyPrizeOwnership(std::vector<PrizeRecord>& table, std::string_view stored) {
    // Cleared first, so flags from an earlier call do not survive where the string is empty or too
    // short. For example, "1_0_1" marks records 0 and 2 and leaves the rest unowned.
    for (auto& rec : table) rec.own = 0;
    if (stored.empty()) return;
    size_t i = 0, start = 0;
    while (i < table.size() && start <= stored.size()) {
        size_t end = stored.find('_', start);
        if (end == std::string_view::npos) end = stored.size();
        std::string_view piece = stored.substr(start, end - start);
        int v = 0;
        auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
        // The number must fill the whole piece: "1x" parses as 1 but stops before the end, so it
        // does not count, and an empty piece fails outright.
        bool whole = ec == std::errc() && p == piece.data() + piece.size();
        table[i].own = (whole && v == 1) ? 1 : 0;
        ++i;
        // Steps over the separator. After the last piece start is one past the length, which ends
        // the loop; pieces beyond the table are ignored.
        start = end + 1;
    }
}

std::string PrizeOwnershipString(const std::vector<PrizeRecord>& table) {
    std::string s;
    for (size_t i = 0; i < table.size(); ++i) {
        // The separator goes between flags and not after the last, so the text has exactly one
        // piece per record.
        if (i) s += '_';
        s += std::to_string(table[i].own);
    }
    return s;
}
