// SPDX-License-Identifier: MIT
#include "archivio/giornale.h"

#include <charconv>
#include <cstdio>

#include "platform/calendar.h"
#include "platform/json.h"

namespace ftes::archivio {

namespace json = platform::json;

namespace {

// Sixteen lowercase digits, padded with zeros, so 255 becomes "00000000000000ff". The fixed width
// is what da_esadecimale() insists on when the journal is read back.
std::string esadecimale(std::uint64_t n) {
    char testo[24];
    std::snprintf(testo, sizeof testo, "%016llx", static_cast<unsigned long long>(n));
    return testo;
}

// from_chars alone would take "ff", or stop quietly at the first character that is no digit. The
// length and the end pointer are checked too, so a fingerprint cut short or with something after
// it gives nullopt and not a wrong number.
std::optional<std::uint64_t> da_esadecimale(std::string_view testo) {
    std::uint64_t n = 0;
    const auto [fine, ec] = std::from_chars(testo.data(), testo.data() + testo.size(), n, 16);
    if (testo.size() != 16 || ec != std::errc{} || fine != testo.data() + testo.size()) {
        return std::nullopt;
    }
    return n;
}

}  // namespace

std::uint64_t impronta(std::span<const unsigned char> byte) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const unsigned char b : byte) {
        // The XOR comes before the multiplication, which wraps modulo 2^64. Changing the order or
        // either constant would give other values than those in journals already on the disk.
        // Empty input returns the starting value.
        h ^= b;
        h *= 0x100000001b3ULL;
    }
    return h;
}

std::string testo_giornale(const Giornale& g) {
    json::Writer w(g.tabella.size() + 512);
    w.begin_object();
    w.key("day").string(platform::iso_date(g.giorno));
    w.line(1).key("gif_fnv1a64").string(esadecimale(g.impronta_gif));
    w.key("gif_bytes").integer(static_cast<long long>(g.byte_gif));
    scrivi_voce(w.line(1).key("new"), g.nuova);
    // The key is written even when the day had no entry, with null as its value: leggi_giornale()
    // refuses a journal without "old", so "no entry before" cannot be mistaken for a damaged
    // journal.
    w.line(1).key("old");
    if (g.vecchia) {
        scrivi_voce(w, *g.vecchia);
    } else {
        w.null();
    }
    w.line(1).key("csv_text").string(g.tabella);
    w.end_object();
    return w.take() + "\n";
}

platform::Result<Giornale> leggi_giornale(std::string_view testo) {
    auto letto = json::parse(testo);
    if (!letto) return letto.error();
    const json::Value* giorno = letto->member("day");
    const json::Value* impronta_gif = letto->member("gif_fnv1a64");
    const json::Value* byte_gif = letto->member("gif_bytes");
    const json::Value* nuova = letto->member("new");
    const json::Value* vecchia = letto->member("old");
    const json::Value* tabella = letto->member("csv_text");
    Giornale g;
    const auto data =
        giorno && giorno->string() ? platform::parse_iso_date(*giorno->string()) : std::nullopt;
    const auto fnv = impronta_gif && impronta_gif->string()
                         ? da_esadecimale(*impronta_gif->string())
                         : std::nullopt;
    // A size that is missing or no integer becomes -1 and is refused below together with negative
    // ones, which keeps the later cast to unsigned from turning it into a huge size.
    const long long n = byte_gif ? byte_gif->integer().value_or(-1) : -1;
    if (!data || !fnv || n < 0 || !nuova || !vecchia || !tabella || !tabella->string()) {
        return platform::Error{{}, "not the journal of an archive copy"};
    }
    auto voce_nuova = voce_da_json(*nuova);
    if (!voce_nuova) return voce_nuova.error();
    // Null leaves g.vecchia empty. Anything else must be a whole entry, or the journal is refused.
    if (vecchia->kind() != json::Value::Kind::null) {
        auto voce_vecchia = voce_da_json(*vecchia);
        if (!voce_vecchia) return voce_vecchia.error();
        g.vecchia = std::move(*voce_vecchia);
    }
    g.giorno = *data;
    g.impronta_gif = *fnv;
    g.byte_gif = static_cast<std::uint64_t>(n);
    g.nuova = std::move(*voce_nuova);
    g.tabella = std::string(*tabella->string());
    return g;
}

}  // namespace ftes::archivio
