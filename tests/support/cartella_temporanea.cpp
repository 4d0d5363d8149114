// SPDX-License-Identifier: MIT
#include "support/cartella_temporanea.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace ftes::test {

namespace fs = std::filesystem;

// Gives tests a folder of their own on disk and the helpers to fill, list, copy and read files.
// The constructor makes a folder with a random name and the destructor removes it with all it
// holds, so its paths are good only while the object lives. Names given as text go through
// percorso_utf8 before they touch the file system. DirectoryCorrente works the same way on the
// current directory, which belongs to the whole process.
CartellaTemporanea::CartellaTemporanea() : CartellaTemporanea(fs::temp_directory_path()) {}

CartellaTemporanea::CartellaTemporanea(const fs::path& dentro) {
    std::random_device rd;
    for (int tentativo = 0; tentativo < 100; ++tentativo) {
        const fs::path p = dentro / ("ftes-test-" + std::to_string(rd()));
        // False means that the name is already taken, so another is tried and an existing folder
        // is never adopted, nor later deleted. Other failures, such as a missing parent, throw at
        // once.
        if (fs::create_directory(p)) {
            percorso_ = p;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

CartellaTemporanea::~CartellaTemporanea() {
    std::error_code ec;
    // A test may have taken permissions off the folder, and its entries could not be removed
    // without them. Errors go to ec because a destructor must not throw.
    fs::permissions(percorso_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(percorso_, ec);
}

std::string CartellaTemporanea::prefisso(std::string_view sotto) const {
    fs::path p = percorso_;
    if (!sotto.empty()) p /= percorso_utf8(sotto);
    const std::u8string testo = (p / "").u8string();  // UTF-8, ending in the separator
    return std::string(testo.begin(), testo.end());
}

fs::path CartellaTemporanea::scrivi(std::string_view nome, std::string_view contenuto) const {
    const fs::path p = percorso_ / percorso_utf8(nome);
    fs::create_directories(p.parent_path());
    // Binary mode keeps the line ends as given. The stream is a temporary, closed at the end of
    // this statement, so the file is complete when the path is returned.
    std::ofstream(p, std::ios::binary) << contenuto;
    return p;
}

void CartellaTemporanea::crea_cartella(std::string_view nome) const {
    fs::create_directories(percorso_ / percorso_utf8(nome));
}

std::set<std::string> nomi_in(const fs::path& cartella) {
    std::set<std::string> nomi;
    std::error_code ec;
    // With ec, a folder that cannot be opened gives an empty range instead of an exception.
    for (const auto& e : fs::directory_iterator(cartella, ec)) {
        nomi.insert(e.path().filename().string());
    }
    return nomi;
}

void copia_cartella(const fs::path& da, const fs::path& a) {
    fs::create_directories(a);
    for (const auto& voce : fs::recursive_directory_iterator(da)) {
        // A folder is visited before what it holds, so the target's parent exists by the time a
        // file is copied.
        const fs::path dove = a / fs::relative(voce.path(), da);
        if (voce.is_directory()) {
            fs::create_directories(dove);
        } else {
            fs::copy_file(voce.path(), dove, fs::copy_options::overwrite_existing);
        }
    }
}

// The old directory is saved before the change; if the change throws, the process is still where
// it was.
DirectoryCorrente::DirectoryCorrente(const fs::path& nuova) : precedente_(fs::current_path()) {
    fs::current_path(nuova);
}

DirectoryCorrente::~DirectoryCorrente() {
    std::error_code ec;
    fs::current_path(precedente_, ec);
}

fs::path percorso_utf8(std::string_view testo) {
    return fs::path(std::u8string(testo.begin(), testo.end()));
}

std::string nativo(std::string percorso) {
#ifdef _WIN32
    std::replace(percorso.begin(), percorso.end(), '/', '\\');
#endif
    return percorso;
}

void scrivi_file(const fs::path& p, std::string_view byte) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(byte.data(), static_cast<std::streamsize>(byte.size()));
}

std::string leggi_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string righe_crlf(const std::vector<std::string>& righe) {
    std::string s;
    for (const auto& r : righe) s += r + "\r\n";
    return s;
}

std::string file_sondaggio(std::string_view chiave, std::string_view colonna) {
    // The label is padded to 15 characters, so the column starts at the 16th.
    return righe_crlf({std::string(chiave) + " station header", "l2", "l3", "l4", "l5", "l6", "l7",
                       "ftEs           " + std::string(colonna) + " MHz", "l9"});
}

}  // namespace ftes::test
