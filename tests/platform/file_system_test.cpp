// SPDX-License-Identifier: MIT
#include "platform/files.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "platform/console.h"
#include "support/cartella_temporanea.h"
#include "support/piantati.h"
#include "support/processo.h"

namespace ftes::platform {
namespace {

namespace fs = std::filesystem;

// Views a literal as the unsigned bytes that the writing functions take. It carries no length, so
// each caller gives the count itself, such as 3 for "new", and the closing zero stays out.
const unsigned char* byte(const char* text) {
    return reinterpret_cast<const unsigned char*>(text);
}

// Reads a listing to its end. Each step yields a result holding an optional name, so a failed read
// and the end of the folder stay apart: both end the loop, but only the failure fails the test.
// Names keep the listing's own order, so callers expecting several sort them first.
std::vector<std::string> elenca(const std::string& cartella) {
    std::vector<std::string> nomi;
    auto elenco = FolderListing::open(cartella);
    EXPECT_TRUE(elenco) << cartella;
    // EXPECT_TRUE does not stop the function, so a folder that could not be opened must be turned
    // away here, before elenco is used.
    if (!elenco) return nomi;
    for (;;) {
        auto n = elenco->next_regular_file();
        EXPECT_TRUE(n);
        if (!n || !*n) return nomi;
        nomi.push_back(**n);
    }
}

TEST(FolderListing, SkipsHiddenFilesFoldersAndAnythingNotARegularFile) {
    test::CartellaTemporanea dir;
    EXPECT_EQ(elenca(dir.prefisso()), std::vector<std::string>{});
    dir.scrivi(".hidden", "x");
    dir.crea_cartella("sub");
    test::pianta_non_regolari(dir.percorso());  // devices, pipes, dangling links where possible
    EXPECT_EQ(elenca(dir.prefisso()), std::vector<std::string>{});
    dir.scrivi("one.TXT", "x");
    dir.scrivi("two.TXT", "x");
    auto nomi = elenca(dir.prefisso());
    std::sort(nomi.begin(), nomi.end());
    EXPECT_EQ(nomi, (std::vector<std::string>{"one.TXT", "two.TXT"}));
}

TEST(FolderListing, AFolderThatIsNotThereIsNotAnEmptyOne) {
    test::CartellaTemporanea dir;
    dir.scrivi("file", "x");
    // Two ways to fail: a name that does not exist, and a path that goes on through a regular file
    // as if it were a folder.
    for (const std::string& cartella : {dir.prefisso("missing"), dir.prefisso() + "file/"}) {
        const auto elenco = FolderListing::open(test::nativo(cartella));
        ASSERT_FALSE(elenco) << cartella;
        EXPECT_NE(elenco.error().text, "") << cartella;
        EXPECT_EQ(elenco.error().path, test::nativo(cartella));
    }
}

TEST(Kind, WhatStandsAtAPathItselfOrWhereItLeads) {
    test::CartellaTemporanea dir;
    const fs::path file = dir.scrivi("2025005.gif", "GIF");
    dir.crea_cartella("folder");
    EXPECT_EQ(*kind_at(file.string()), Kind::regular);
    EXPECT_EQ(*kind_at((dir.percorso() / "none.gif").string()), Kind::absent);
    // A missing folder on the way counts as absent too, just as a missing last name does.
    EXPECT_EQ(*kind_at((dir.percorso() / "none" / "x.gif").string()), Kind::absent);
    EXPECT_EQ(*kind_at((dir.percorso() / "folder").string()), Kind::folder);
    EXPECT_EQ(*kind_of_target((dir.percorso() / "folder").string()), Kind::folder);
#ifndef _WIN32
    fs::create_symlink(file, dir.percorso() / "link.gif");
    fs::create_directory_symlink(dir.percorso() / "folder", dir.percorso() / "link");
    EXPECT_EQ(*kind_at((dir.percorso() / "link.gif").string()), Kind::link);
    // kind_at reports a link as a link; kind_of_target goes through it and reports the folder
    // behind.
    EXPECT_EQ(*kind_of_target((dir.percorso() / "link").string()), Kind::folder);
    ::mkfifo((dir.percorso() / "pipe").c_str(), 0600);
    EXPECT_EQ(*kind_at((dir.percorso() / "pipe").string()), Kind::other);
    // A folder the system will not look into: its words, never "not there".
    if (::geteuid() != 0) {
        // With no permissions on the folder, looking up x inside it fails with EACCES, and x does
        // not exist either. The answer must be that error, not absent. Root passes permission
        // checks, so the case means something only for other users.
        fs::permissions(dir.percorso() / "folder", fs::perms::none);
        const auto chiusa = kind_at((dir.percorso() / "folder" / "x").string());
        // Restored before the assertion, because a failing ASSERT leaves the test at once and
        // would leave the folder closed.
        fs::permissions(dir.percorso() / "folder", fs::perms::owner_all);
        ASSERT_FALSE(chiusa);
        EXPECT_EQ(chiusa.error().text, test::testo_errore_sistema(EACCES));
    }
#endif
}

TEST(InputFile, OpensRegularFilesOnlyAndSaysWhyNot) {
    test::CartellaTemporanea dir;
    dir.scrivi("file.txt", "abc");
    dir.crea_cartella("folder.txt");
    EXPECT_TRUE(InputFile::open((dir.percorso() / "file.txt").string()));
    // Takes the error without looking at the result first, so it may be called only for names
    // whose opening must fail.
    const auto errore = [&](const char* nome) {
        return InputFile::open((dir.percorso() / nome).string()).error();
    };
    EXPECT_TRUE(errore("none.txt").absent());
    EXPECT_EQ(errore("none.txt").text, "not found");
    EXPECT_FALSE(errore("folder.txt").absent());
    EXPECT_EQ(errore("folder.txt").text, "not a regular file (a folder, device or pipe)");
    EXPECT_TRUE(errore("no/x.txt").absent());
    // On POSIX a plain open for reading waits on a pipe that has no writer, so an InputFile that
    // did the same would hang here instead of failing.
    for (const fs::path& p : test::pianta_non_regolari(dir.percorso())) {
        const auto f = InputFile::open(p.string());
        ASSERT_FALSE(f) << p;
        EXPECT_NE(f.error().text, "") << p;
    }
}

TEST(InputFile, ALinkIsFollowedOnlyWhereLinksAreTaken) {
#ifdef _WIN32
    GTEST_SKIP() << "links need privileges on Windows";
#else
    test::CartellaTemporanea dir, altrove;
    const fs::path segreto = altrove.scrivi("shadow", "secret");
    fs::create_symlink(segreto, dir.percorso() / "ftes-charts.log");
    const std::string log = (dir.percorso() / "ftes-charts.log").string();
    // The same link opens when links are followed, which shows that the refusals below come from
    // Links::refuse and not from an unreadable target.
    EXPECT_TRUE(InputFile::open(log, Links::follow));
    const auto rifiutato = InputFile::open(log, Links::refuse);
    ASSERT_FALSE(rifiutato);
    EXPECT_EQ(rifiutato.error().text, link_refused_text);
    // The limit of 100 is well above the six bytes of the target, so size cannot be the reason for
    // the refusal.
    EXPECT_FALSE(read_whole_file(log, 100, Links::refuse));
    EXPECT_FALSE(read_file_end(log, 100, Links::refuse));
#endif
}

TEST(ReadFileEnd, AllOfASmallFileTheLastBytesOfALargeOne) {
    test::CartellaTemporanea dir;
    const std::string p = dir.scrivi("log", "0123456789").string();
    // A limit equal to the file's size still takes in the whole file, so cut stays false.
    const auto tutto = read_file_end(p, 10, Links::refuse);
    ASSERT_TRUE(tutto);
    EXPECT_EQ(as_text(tutto->bytes), "0123456789");
    EXPECT_FALSE(tutto->cut);
    // Four of ten bytes: reading starts at offset 6, gives "6789", and cut tells the caller that
    // something before it was left out.
    const auto fine = read_file_end(p, 4, Links::refuse);
    ASSERT_TRUE(fine);
    EXPECT_EQ(as_text(fine->bytes), "6789");
    EXPECT_TRUE(fine->cut);
    EXPECT_TRUE(
        read_file_end((dir.percorso() / "none").string(), 4, Links::refuse).error().absent());
}

TEST(CreateNewFile, WritesOnlyWhereNothingStands) {
    test::CartellaTemporanea dir, altrove;
    const fs::path esterno = altrove.scrivi("precious.txt", "keep me");
    const fs::path bmp = dir.percorso() / "grafico1.bmp";
    EXPECT_TRUE(create_new_file(bmp.string(), std::span(byte("new"), 3)));
    EXPECT_EQ(test::leggi_file(bmp), "new");
    // The name must be free again, since the loop plants something else at it each time.
    fs::remove(bmp);
    for (const auto& [cosa, pianta] :
         test::non_regolari_in(dir.percorso(), "grafico1.bmp", esterno)) {
        pianta();
        EXPECT_FALSE(create_new_file(bmp.string(), std::span(byte("new"), 3))) << cosa;
        // If creation followed a planted link, the new bytes would land in this outside file.
        EXPECT_EQ(test::leggi_file(esterno), "keep me") << cosa;
        fs::remove(bmp);
    }
    const auto nessuna = create_new_file((dir.percorso() / "missing" / "g.bmp").string(), {});
    ASSERT_FALSE(nessuna);
    EXPECT_EQ(nessuna.error().path, (dir.percorso() / "missing" / "g.bmp").string());
#ifdef _WIN32
    // Windows has a separate error for a missing folder on the way, while POSIX gives ENOENT for a
    // missing folder and a missing file alike.
    const int cartella_mancante = ERROR_PATH_NOT_FOUND;
#else
    const int cartella_mancante = ENOENT;
#endif
    EXPECT_EQ(nessuna.error().text, test::testo_errore_sistema(cartella_mancante));
}

TEST(TemporaryNames, EachRunItsOwnAndTheTargetKnownAgain) {
    const std::string mark = run_mark();
    EXPECT_TRUE(is_run_mark(mark));
    EXPECT_EQ(run_mark(), mark);  // one mark a run
    // The temporary stands in its target's folder, with a dot before the name and the run's mark
    // between the name and .tmp. target_of_temporary undoes this, without the folder.
    EXPECT_EQ(temporary_name(test::nativo("web/plotftEs1.gif")),
              test::nativo("web/.plotftEs1.gif." + mark + ".tmp"));
    EXPECT_EQ(target_of_temporary(".plotftEs1.gif." + mark + ".tmp"), "plotftEs1.gif");
    EXPECT_EQ(target_of_temporary(".2025005.gif.tmp"), "2025005.gif");  // runs before marks
    EXPECT_EQ(target_of_temporary(".ftes-charts.lock"), std::nullopt);
    EXPECT_EQ(target_of_temporary("plotftEs1.gif"), std::nullopt);
    // Once the leading dot and the .tmp ending are taken off, no name is left, so there is no
    // target.
    EXPECT_EQ(target_of_temporary("..tmp"), std::nullopt);
    // Sixteen characters in upper case, then fifteen in lower case: neither passes as a mark.
    EXPECT_FALSE(is_run_mark("0123456789ABCDEF"));
    EXPECT_FALSE(is_run_mark("0123456789abcde"));
}

// The filter handed to the sweep. It gets the name as it stands in the folder: 2017143.gif is no
// temporary, so it has no target and is refused, while .other.tmp has one that lacks the 2017
// prefix.
bool un_nostro(std::string_view n) {
    const auto t = target_of_temporary(n);
    return t && t->starts_with("2017");
}

TEST(SweepTemporaries, RemovesWhatKilledRunsLeftAndNothingALiveRunIsWriting) {
    test::CartellaTemporanea dir;
    dir.scrivi(".2017143.gif.tmp", "left by a killed run of an earlier version");
    dir.scrivi(".2017145.gif.0123456789abcdef.tmp", "left by a killed run");
    dir.scrivi("2017143.gif", "an archive copy");
    dir.scrivi(".other.tmp", "not ours");
    // Must outlive the sweeps: an uncommitted ReplacementFile removes its temporary when
    // destroyed, and then nothing would show whether the sweep had spared it.
    auto vivo =
        ReplacementFile::create((dir.percorso() / "2017144.gif").string(), Durability::ordinary);
    ASSERT_TRUE(vivo);
    const auto spazzata = sweep_temporaries(dir.prefisso(), un_nostro);
    ASSERT_TRUE(spazzata);
    // The two are 2017143, with no mark, and 2017145, with another run's mark.
    EXPECT_EQ(spazzata->removed, 2);
    EXPECT_TRUE(spazzata->left.empty());
    EXPECT_EQ(
        test::nomi_in(dir.percorso()),
        (std::set<std::string>{"2017143.gif", ".other.tmp",
                               fs::path(temporary_name((dir.percorso() / "2017144.gif").string()))
                                   .filename()
                                   .string()}));

    // A folder at a temporary name goes when it is empty, and is named with its fix otherwise.
    dir.crea_cartella(".2017146.gif.tmp");
    // The inner folder is there only to make the outer one, which bears the temporary name, not
    // empty.
    dir.crea_cartella(".2017147.gif.tmp/inside");
    const auto cartelle = sweep_temporaries(dir.prefisso(), un_nostro);
    ASSERT_TRUE(cartelle);
    EXPECT_EQ(cartelle->removed, 1);
    ASSERT_EQ(cartelle->left.size(), 1u);
    EXPECT_NE(cartelle->left[0].text.find("not empty"), std::string::npos);
    EXPECT_NE(cartelle->left[0].text.find("fix: remove it"), std::string::npos);
    // A folder that cannot be listed is an error, not a sweep that removed nothing.
    EXPECT_FALSE(sweep_temporaries(dir.prefisso("missing"), un_nostro));
}

TEST(ReplacementFile, TargetChangesOnlyOnCommitAndNoTemporaryIsLeft) {
    test::CartellaTemporanea dir;
    const fs::path target = dir.scrivi("chart.gif", "old");
    // Both texts are three bytes long, as the fixed count given to write requires. The second
    // round starts from the "new" that the first one committed.
    for (const auto& [d, testo] :
         {std::pair{Durability::ordinary, "new"}, {Durability::flushed, "two"}}) {
        const std::string prima = test::leggi_file(target);
        auto f = ReplacementFile::create(target.string(), d);
        ASSERT_TRUE(f);
        EXPECT_TRUE(fs::exists(temporary_name(target.string())));
        ASSERT_TRUE(f->write(byte(testo), 3));
        EXPECT_EQ(test::leggi_file(target), prima);
        const auto posto = f->commit();
        ASSERT_TRUE(posto);
        // A commit can succeed and still report not_flushed, so success alone is not enough to
        // check.
        EXPECT_FALSE(posto->not_flushed);
        EXPECT_EQ(test::leggi_file(target), testo);
    }
#ifndef _WIN32
    // Readable by the web server as any file the umask allows, not private to the batch.
    const mode_t mask = ::umask(022);
    {
        // Nothing is written, because only the mode matters. The file is created and committed
        // while the mask is 022, and 0666 without those bits is 0644: the owner reads and writes,
        // the others only read.
        auto f = ReplacementFile::create(target.string(), Durability::ordinary);
        ASSERT_TRUE(f && f->commit());
    }
    ::umask(mask);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
#endif
    // Read again because the content differs by platform: the commit above left the target empty
    // on POSIX, while on Windows it still holds "two".
    const std::string prima = test::leggi_file(target);
    {
        // The inner scope destroys f before the checks, and it is this destruction without a
        // commit that must remove the temporary.
        auto f = ReplacementFile::create(target.string(), Durability::ordinary);
        ASSERT_TRUE(f && f->write(byte("abandoned"), 9));
    }  // not committed
    EXPECT_EQ(test::leggi_file(target), prima);
    EXPECT_EQ(test::nomi_in(dir.percorso()).size(), 1u);

    const auto nowhere = ReplacementFile::create((dir.percorso() / "missing" / "x.gif").string(),
                                                 Durability::flushed);
    ASSERT_FALSE(nowhere);
    // The error names the target the caller asked for, not the temporary that could not be made
    // beside it.
    EXPECT_EQ(nowhere.error().path, (dir.percorso() / "missing" / "x.gif").string());
}

TEST(ReplacementFile, ALinkAtTheTargetIsReplacedNotFollowed) {
    test::CartellaTemporanea dir, altrove;
    const fs::path esterno = altrove.scrivi("precious.gif", "keep me");
    const fs::path target = dir.percorso() / "plotftEs1.gif";
    for (const auto& [cosa, pianta] :
         test::non_regolari_in(dir.percorso(), "plotftEs1.gif", esterno)) {
        pianta();
        // Unlike create_new_file, which refuses a name already taken, this puts a regular file in
        // place of what stands there and leaves a link's target alone.
        ASSERT_TRUE(replace_file(target.string(), "GIF", Durability::ordinary)) << cosa;
        EXPECT_EQ(test::leggi_file(target), "GIF") << cosa;
        EXPECT_EQ(test::leggi_file(esterno), "keep me") << cosa;
        fs::remove(target);
    }
}

TEST(TryFolder, WritesAndLocksWhereARunCouldAndLeavesNothing) {
    test::CartellaTemporanea dir;
    const FolderTrial prova = try_folder(dir.prefisso());
    EXPECT_TRUE(prova.write);
    EXPECT_TRUE(prova.lock);
    // Whatever the trial made in order to write and lock must be gone by the time it returns.
    EXPECT_TRUE(test::nomi_in(dir.percorso()).empty());
    const FolderTrial assente = try_folder(dir.prefisso("missing"));
    EXPECT_FALSE(assente.write);
}

TEST(AppendToFile, AddsToARegularFileAndRefusesAnythingElseAtOnce) {
    test::CartellaTemporanea dir;
    const fs::path log = dir.percorso() / "station.log";
    // The result is the file's size after the append, not the bytes added: 4 for the first line,
    // which also creates the file, then 8.
    EXPECT_EQ(*append_to_file(log.string(), "one\n"), 4u);
    EXPECT_EQ(*append_to_file(log.string(), "two\n"), 8u);
    EXPECT_EQ(test::leggi_file(log), "one\ntwo\n");
    // A pipe with no reader, a folder, a link: refused by reason, never waited on or followed.
    for (const auto& p : test::pianta_non_regolari(dir.percorso())) {
        // Timed because opening a pipe for writing normally waits until a reader comes, so a
        // refusal that arrives late would be a wait in disguise.
        const auto inizio = std::chrono::steady_clock::now();
        const auto aggiunto = append_to_file(p.string(), "x");
        EXPECT_FALSE(aggiunto) << p;
        EXPECT_LT(std::chrono::steady_clock::now() - inizio,
                  std::chrono::seconds(5 * test::margine_wine))
            << p;
    }
}

TEST(RewriteInPlace, TheFileItselfHoldsTheNewTextAndNothingBesideIt) {
    test::CartellaTemporanea dir;
    const fs::path log = dir.scrivi("station.log", "a long log of many runs\n");
    // The new text is shorter on purpose: 6 bytes over 24. Without cutting the file, the last 18
    // bytes of the old log would remain after it.
    ASSERT_TRUE(rewrite_in_place(log.string(), "short\n"));
    EXPECT_EQ(test::leggi_file(log), "short\n");
    EXPECT_EQ(test::nomi_in(dir.percorso()), std::set<std::string>{"station.log"});
    // A missing file is reported as absent rather than created, unlike with append_to_file.
    EXPECT_TRUE(rewrite_in_place((dir.percorso() / "none").string(), "x").error().absent());
}

#ifdef _WIN32

TEST(WindowsPaths, PastMaxPathAndNamesInAnyLetter) {
    test::CartellaTemporanea dir;
    // Folders nested past MAX_PATH, made through the long form the program uses too.
    std::wstring lunga = L"\\\\?\\" + dir.percorso().wstring();
    // The same folder in its ordinary form, without the long-path prefix. This is what the
    // functions under test receive, so they must get past MAX_PATH themselves.
    std::string cartella = dir.prefisso();
    // Each name is 45 characters plus a separator, so six levels add 276, more than the 260 of
    // MAX_PATH even before the temporary folder's own path.
    for (int i = 0; i < 6; ++i) {
        const std::string nome = "folder-of-fifty-characters-to-pass-max-path-" + std::to_string(i);
        lunga += L"\\" + test::percorso_utf8(nome).wstring();
        // CreateDirectoryW makes only the last folder of a path, so the levels are made one at a
        // time.
        ASSERT_TRUE(CreateDirectoryW(lunga.c_str(), nullptr));
        cartella += nome + "\\";
    }
    ASSERT_GT(cartella.size(), 300u);
    const std::string nome = cartella + "Stazione \xC3\xA8 \xE2\x82\xAC.gif";  // è and €
    EXPECT_TRUE(create_new_file(cartella + "grafico1.bmp", std::span(byte("BM"), 2)));
    ASSERT_TRUE(replace_file(nome, "GIF", Durability::flushed));
    EXPECT_EQ(*read_whole_file(nome, 10), (std::vector<unsigned char>{'G', 'I', 'F'}));
    auto nomi = elenca(cartella);
    std::sort(nomi.begin(), nomi.end());
    // Sorting compares bytes, so the capital S comes before the small g.
    EXPECT_EQ(nomi,
              (std::vector<std::string>{"Stazione \xC3\xA8 \xE2\x82\xAC.gif", "grafico1.bmp"}));
    EXPECT_TRUE(remove_file(cartella + "grafico1.bmp"));
    EXPECT_TRUE(remove_file(nome));
    EXPECT_EQ(elenca(cartella), std::vector<std::string>{});
}

TEST(WindowsPaths, AFileLockedByAnotherProgramIsRefusedNotWaitedFor) {
    test::CartellaTemporanea dir;
    const fs::path p = dir.scrivi("CN12A_20250050715.TXT", "Cind");
    // A share mode of 0 makes every other open of the file fail until this handle is closed.
    const HANDLE bloccato = CreateFileW(p.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(bloccato, INVALID_HANDLE_VALUE);
    const auto f = InputFile::open(p.string());
    ASSERT_FALSE(f);
    // The system's own words: a sharing violation.
    EXPECT_FALSE(f.error().absent());
    EXPECT_EQ(f.error().text, test::testo_errore_sistema(ERROR_SHARING_VIOLATION));
    CloseHandle(bloccato);
    // The same call succeeds once the handle is closed, so the lock alone was the reason for the
    // refusal.
    EXPECT_TRUE(InputFile::open(p.string()));
}

TEST(WindowsText, TheAnsiCodePageBecomesUtf8) {
    // The bytes below mean these letters only in code page 1252, and the conversion uses the
    // system's own page.
    if (GetACP() != 1252) GTEST_SKIP() << "the example is in Windows-1252";
    // E8 is è, which becomes C3 A8, and 80 is the euro sign, which becomes E2 82 AC; plain ASCII
    // passes unchanged.
    EXPECT_EQ(ansi_to_utf8("caf\xE8 \x80 plain"), "caf\xC3\xA8 \xE2\x82\xAC plain");
}

#endif

}  // namespace
}  // namespace ftes::platform
