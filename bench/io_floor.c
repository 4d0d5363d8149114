/* SPDX-License-Identifier: MIT */
/* ftes-io-floor: the file-system calls of one batch run and nothing else, as the least a run
 * can cost. Written in C so that no C++ runtime is loaded or started. Run in a station folder:
 *   ftes-io-floor YYYY-MM-DD [--no-flush] [--beside]              as ftes-charts --date
 *   ftes-io-floor --backfill FIRST LAST [--no-flush] [--beside]   as ftes-charts --backfill
 * With --beside, every file it writes or reads back of its own is named with "floor-" in front,
 * so that it runs in the very folders of a station the batch runs in, taken in turn with it:
 * where the file system puts a folder then weighs on both alike.
 * The calls, in the batch's order: the current directory, varnel.ini read, the run's turn (the
 * turn files of the base and web folders opened, and locked while their bell files are locked);
 * the page's old manifest looked for; the data folder listed up to its first file and that
 * file's first read, once; the base, archive and web folders listed for what a killed run left
 * (the archive's listing also tells which month tables there are).
 * A daily run, for each of its six days: the forecast file, the 1440 sounding names of a kind-2
 * station tried and the found ones read once, the BMP created under a name of the run's own,
 * written and read back, the current GIF written under its temporary name with a lock and
 * renamed over the target, the archive copy looked at, the month's index read (once a month),
 * the month and its year marked to be drawn again, the day's journal written, the index
 * written, the table of the day's values written under its temporary name, the archive GIF
 * written like the current one, the table renamed into place, the journal removed, and then
 * the BMP, once the chart it served is published.
 * A backfill writes in the base folder alone: the data folder listed once, the names of the
 * range's soundings kept a bit a minute, and only those read; each day as above without the
 * current GIF, and its index entry held back: the month's index written once when the backfill
 * is done with the month, and the journals of its days removed then.
 * Then for each month: the tables of its days read whole, its forecast file, the month tables
 * its skill rests on (the same month of the years before, the month before), its chart's BMP
 * created, read back and removed, its chart and table written like the archive copy, its index
 * written again with its figures, its mark removed; and for each year of those months (and the
 * later years of the archive): the month tables of it and the years before read, its map's BMP,
 * its map and table written like the archive copy, its mark removed.
 * The index, the archive, the month's and the year's files are flushed before their rename and
 * their folder after it. Every file opened for reading is checked to be a regular file, as the
 * batch does to refuse devices and pipes. No drawing, no parsing beyond the folder names, no
 * encoding. With --no-flush nothing is flushed, which tells what the flushes cost. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

/* The sizes of the files a run writes for the bench station (a sounding every 5 minutes): the
 * day's GIF and table, its journal (the table and the copy's figures), the month's index (a
 * head and an entry a day), the month's and the year's chart and table. */
enum {
    bmp_size = 54 + 4 * 7 + 288 * 231,
    gif_size = 2900,
    csv_size = 11500,
    journal_size = csv_size + 1900,
    index_head_size = 500,
    index_day_size = 185,
    month_gif_size = 4400,
    month_csv_size = 2700,
    year_gif_size = 2700,
    year_csv_size = 33600,
    max_days = 3660,
    first_year = 1900,
    years = 300
};
static const char mark[] = "0123456789abcdef";

static char buffer[8 * 1024];
static unsigned char picture[bmp_size + 1];
static char base[4096], data[4096], web[4096], archive[8192];
static char name[2 * 8192];
static int flush = 1;
/* What the names of its own files begin with: "floor-" with --beside. */
static const char* own = "";
/* The month tables of the archive, a bit a month of each year from first_year; its day tables, a
 * bit a day of each month. */
static unsigned short month_tables[years];
static unsigned int day_tables[years][13];

/* Opens a regular file for reading as the batch does; -1 for anything else. */
static int open_regular(const char* path, struct stat* st) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

/* One read of the start of a file, as the line reader makes for the few lines it needs. */
static int read_start(const char* path) {
    struct stat st;
    const int fd = open_regular(path, &st);
    if (fd < 0) return 0;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    return n >= 0;
}

/* A file read whole, refusing links, as the record reads its own files. */
static int read_whole(const char* path) {
    struct stat st;
    const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    if (fstat(fd, &st) == 0) {
        while (read(fd, buffer, sizeof buffer) > 0) {
        }
    }
    close(fd);
    return 1;
}

/* Line n (from 0) of the text in buffer, with backslashes as slashes, into out. */
static void line_of(int n, char* out, size_t room) {
    const char* p = buffer;
    for (int i = 0; i < n && *p; ++i) {
        p += strcspn(p, "\r\n");
        if (*p == '\r') ++p;
        if (*p == '\n') ++p;
    }
    size_t len = strcspn(p, "\r\n");
    if (len >= room) len = room - 1;
    for (size_t i = 0; i < len; ++i) out[i] = p[i] == '\\' ? '/' : p[i];
    out[len] = 0;
}

static void write_fresh_bmp(const char* path) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return;
    if (write(fd, picture, bmp_size) != bmp_size) perror("write");
    close(fd);
}

static void read_bmp(const char* path) {
    struct stat st;
    const int fd = open_regular(path, &st);
    if (fd < 0) return;
    size_t got = 0;
    ssize_t n;
    while ((n = read(fd, picture + got, sizeof picture - got)) > 0) got += (size_t)n;
    close(fd);
}

/* The path of a picture's BMP, under a name of the run's own, into name. */
static const char* bmp_path(const char* bmp_name) {
    snprintf(name, sizeof name, "%s%s%s.%s.bmp", base, own, bmp_name, mark);
    return name;
}

/* A picture handed over through its BMP: created, written and read back. */
static void bmp_handed(const char* bmp_name) {
    write_fresh_bmp(bmp_path(bmp_name));
    read_bmp(name);
}

static void bmp_removed(const char* bmp_name) {
    unlink(bmp_path(bmp_name));
}

/* A month's or a year's picture, its BMP removed before its files are written. */
static void through_bmp(const char* bmp_name) {
    bmp_handed(bmp_name);
    bmp_removed(bmp_name);
}

/* A file written whole under its temporary name, locked; renamed later by put_in_place. */
static int write_temporary(const char* folder, const char* file, int size, int flushed) {
    char temp[8448];
    snprintf(temp, sizeof temp, "%s.%s.%s.tmp", folder, file, mark);
    const int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    flock(fd, LOCK_EX | LOCK_NB);
    if (write(fd, picture, (size_t)size) != size) perror("write");
    if (flushed) fdatasync(fd);
    return fd;
}

static void put_in_place(const char* folder, const char* file, int fd, int flushed) {
    char target[8448], temp[8448];
    snprintf(target, sizeof target, "%s%s", folder, file);
    snprintf(temp, sizeof temp, "%s.%s.%s.tmp", folder, file, mark);
    rename(temp, target);
    close(fd);
    if (flushed) {
        const int dir = open(folder[0] ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        fsync(dir);
        close(dir);
    }
}

static void publish(const char* folder, const char* file, int size, int flushed) {
    const int fd = write_temporary(folder, file, size, flushed);
    if (fd >= 0) put_in_place(folder, file, fd, flushed);
}

/* The month's index as a run writes it, of the size of one that lists the month's day copies
 * the archive holds: an index that tells of no copy, padded with blanks. */
static void publish_index(int year, int month, int flushed) {
    char file[64], temp[8448];
    snprintf(file, sizeof file, "%s%04d-%02d.json", own, year, month);
    snprintf(temp, sizeof temp, "%s.%s.%s.tmp", archive, file, mark);
    const int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return;
    flock(fd, LOCK_EX | LOCK_NB);
    static char text[index_head_size + 31 * index_day_size];
    const int days = year >= first_year && year < first_year + years
                         ? __builtin_popcount(day_tables[year - first_year][month])
                         : 0;
    const size_t size = (size_t)(index_head_size + days * index_day_size);
    memset(text, ' ', size);
    const int n =
        snprintf(text, sizeof text, "{\"month\": \"%04d-%02d\", \"days\": []}", year, month);
    text[n] = ' ';
    text[size - 1] = '\n';
    if (write(fd, text, size) != (ssize_t)size) perror("write");
    if (flushed) fdatasync(fd);
    put_in_place(archive, file, fd, flushed);
}

/* A month's or a year's mark, made empty; removed once it is drawn. */
static void set_mark(const char* what) {
    snprintf(name, sizeof name, "%s.%s%s.redraw", archive, own, what);
    const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) close(fd);
}

static void clear_mark(const char* what) {
    snprintf(name, sizeof name, "%s.%s%s.redraw", archive, own, what);
    unlink(name);
}

static int has_month_table(int y, int m) {
    return y >= first_year && y < first_year + years && (month_tables[y - first_year] >> m) & 1;
}

static int leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
static const int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
static int length_of(int y, int m) {
    return month_days[m - 1] + (m == 2 && leap(y));
}
/* The day of the year of a date, and back. */
static int day_of_year(int y, int m, int d) {
    for (int i = 1; i < m; ++i) d += length_of(y, i);
    return d;
}
static int month_of(int y, int doy) {
    int m = 1;
    while (doy > length_of(y, m)) doy -= length_of(y, m++);
    return m;
}

static void note_day_table(int y, int doy) {
    if (y < first_year || y >= first_year + years || doy < 1 || doy > 366) return;
    const int m = month_of(y, doy);
    day_tables[y - first_year][m] |= 1u << (doy - day_of_year(y, m, 1));
}

/* Every entry of a folder, as a sweep for leftovers looks at them; the archive's month tables
 * noted. */
static void list_all(const char* folder, int tables) {
    DIR* dir = opendir(folder[0] ? folder : ".");
    if (!dir) return;
    const struct dirent* e;
    int y, m, doy;
    char tail[8];
    while ((e = readdir(dir)) != NULL) {
        if (!tables || strncmp(e->d_name, own, strlen(own)) != 0) continue;
        const char* n = e->d_name + strlen(own);
        if (sscanf(n, "%4d-%2d.%3s", &y, &m, tail) == 3 && strcmp(tail, "csv") == 0 &&
            y >= first_year && y < first_year + years) {
            month_tables[y - first_year] |= (unsigned short)(1u << m);
        } else if (strlen(n) == 11 && sscanf(n, "%4d%3d.%3s", &y, &doy, tail) == 3 &&
                   strcmp(tail, "csv") == 0) {
            note_day_table(y, doy);
        }
    }
    closedir(dir);
}

/* A folder's turn file and bell file, opened (made when missing). */
static void open_turn(const char* folder, int* file, int* bell) {
    char path[8192];
    struct stat st;
    snprintf(path, sizeof path, "%s.ftes-charts.lock", folder);
    *file = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (*file >= 0) fstat(*file, &st);
    snprintf(path, sizeof path, "%s.ftes-charts.bell", folder);
    *bell = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (*bell >= 0) fstat(*bell, &st);
}

/* The day's soundings: each of the 1440 names tried, or only those the listing holds. */
static long soundings(int y, int doy, const unsigned char* minutes) {
    long found = 0;
    for (int hour = 0; hour < 24; ++hour) {
        for (int minute = 1; minute <= 60; ++minute) {
            const int at = hour * 60 + minute % 60;
            if (minutes && !(minutes[at / 8] & (1u << (at % 8)))) continue;
            snprintf(name, sizeof name, "%sCN12A_%04d%03d%02d%02d.TXT", data, y, doy, hour,
                     minute % 60);
            found += read_start(name);
        }
    }
    return found;
}

/* The archive copy of a day, with its journal and table; its index entry written now, or held
 * back for the month's index (held). */
static void archive_day(int y, int doy, int held) {
    char gif[64], csv[64], journal[64];
    snprintf(gif, sizeof gif, "%s%04d%03d.gif", own, y, doy);
    snprintf(csv, sizeof csv, "%s%04d%03d.csv", own, y, doy);
    snprintf(journal, sizeof journal, ".%s%04d%03d.journal", own, y, doy);
    snprintf(name, sizeof name, "%s%s", archive, gif);
    struct stat st;
    lstat(name, &st);
    publish(archive, journal, journal_size, 0);
    if (!held) publish_index(y, month_of(y, doy), flush);
    const int table = write_temporary(archive, csv, csv_size, 0);
    publish(archive, gif, gif_size, flush);
    if (table >= 0) put_in_place(archive, csv, table, 0);
    note_day_table(y, doy);
    if (!held) {
        snprintf(name, sizeof name, "%s%s", archive, journal);
        unlink(name);
    }
}

/* The journals of a month's days held back for its index, removed once it is written. */
static void month_journals_gone(int y, int m, int from, int to) {
    for (int d = from; d <= to; ++d) {
        snprintf(name, sizeof name, "%s.%s%04d%03d.journal", archive, own, y, day_of_year(y, m, d));
        unlink(name);
    }
}

static void read_month_table(int y, int m) {
    if (!has_month_table(y, m)) return;
    snprintf(name, sizeof name, "%s%s%04d-%02d.csv", archive, own, y, m);
    read_whole(name);
}

/* A month drawn again: its days' tables (those of the listing and this run), its forecast, the
 * tables its skill rests on, its chart and table, its index with its figures. */
static void month_step(int y, int m) {
    /* The last day of the month before, whose soundings from 23:30 on are the month's, then the
     * month's own days. */
    const int before_y = m > 1 ? y : y - 1, before_m = m > 1 ? m - 1 : 12;
    const int before = length_of(before_y, before_m);
    if (before_y >= first_year &&
        (day_tables[before_y - first_year][before_m] >> (before - 1)) & 1) {
        snprintf(name, sizeof name, "%s%s%04d%03d.csv", archive, own, before_y,
                 day_of_year(before_y, before_m, before));
        read_whole(name);
    }
    const int first = day_of_year(y, m, 1);
    for (int doy = first; doy < first + length_of(y, m); ++doy) {
        if (!((day_tables[y - first_year][m] >> (doy - first)) & 1)) continue;
        snprintf(name, sizeof name, "%s%s%04d%03d.csv", archive, own, y, doy);
        read_whole(name);
    }
    snprintf(name, sizeof name, "%s%02d%04d.txt", base, m, y);
    read_start(name);
    for (int earlier = first_year; earlier < y; ++earlier) read_month_table(earlier, m);
    if (m > 1)
        read_month_table(y, m - 1);
    else
        read_month_table(y - 1, 12);
    through_bmp("grafico_mese");
    char file[64];
    snprintf(file, sizeof file, "%s%04d-%02d.gif", own, y, m);
    publish(archive, file, month_gif_size, flush);
    snprintf(file, sizeof file, "%s%04d-%02d.csv", own, y, m);
    publish(archive, file, month_csv_size, flush);
    month_tables[y - first_year] |= (unsigned short)(1u << m);
    publish_index(y, m, 0);
    snprintf(file, sizeof file, "%04d-%02d", y, m);
    clear_mark(file);
}

/* A year drawn again: the month tables of it and of the years before, its map and table. */
static void year_step(int y) {
    for (int earlier = first_year; earlier <= y; ++earlier) {
        for (int m = 1; m <= 12; ++m) read_month_table(earlier, m);
    }
    read_month_table(y - 1, 12);
    through_bmp("grafico_mese");
    char file[64];
    snprintf(file, sizeof file, "%s%04d.gif", own, y);
    publish(archive, file, year_gif_size, flush);
    snprintf(file, sizeof file, "%s%04d.csv", own, y);
    publish(archive, file, year_csv_size, flush);
    snprintf(file, sizeof file, "%04d", y);
    clear_mark(file);
}

/* The month and its year marked before the month's record first changes. */
static void mark_month(int y, int m) {
    char what[16];
    snprintf(what, sizeof what, "%04d-%02d", y, m);
    set_mark(what);
    snprintf(what, sizeof what, "%04d", y);
    set_mark(what);
}

static void read_index(int y, int m) {
    snprintf(name, sizeof name, "%s%s%04d-%02d.json", archive, own, y, m);
    read_whole(name);
}

/* The daily run's six days, counted back from the given one, then their months and years. */
static long daily(int y, int m, int d) {
    const int doy = day_of_year(y, m, d);
    long found = 0;
    int months[6][2], month_count = 0; /* the months of the six days, (year, month) */
    for (int slot = 1; slot <= 6; ++slot) {
        int yy = y, dd = doy - (6 - slot);
        if (dd < 1) dd += 365 + leap(--yy);
        const int mm = month_of(yy, dd);
        const int new_month = month_count == 0 || months[month_count - 1][1] != mm;
        if (new_month) {
            months[month_count][0] = yy;
            months[month_count][1] = mm;
            ++month_count;
        }
        snprintf(name, sizeof name, "%s%02d%04d.txt", base, mm, yy);
        read_start(name);
        found += soundings(yy, dd, NULL);
        char bmp[16];
        snprintf(bmp, sizeof bmp, "grafico%d", slot);
        bmp_handed(bmp);
        char gif[64];
        snprintf(gif, sizeof gif, "%splotftEs%d.gif", own, slot);
        publish(web, gif, gif_size, 0);
        if (new_month) {
            read_index(yy, mm);
            mark_month(yy, mm);
        }
        archive_day(yy, dd, 0);
        bmp_removed(bmp);
    }
    for (int i = 0; i < month_count; ++i) month_step(months[i][0], months[i][1]);
    for (int i = 0; i < month_count; ++i) {
        if (i == 0 || months[i][0] != months[i - 1][0]) year_step(months[i][0]);
    }
    return found;
}

/* The data folder listed once: the range's soundings, a bit a minute of each day from the first
 * (y0, doy0). */
static unsigned char* listed(int y0, int doy0, int days) {
    unsigned char* bits = calloc((size_t)days * 180, 1);
    DIR* dir = opendir(data[0] ? data : ".");
    if (!bits || !dir) return bits;
    const struct dirent* e;
    while ((e = readdir(dir)) != NULL) {
        int y, doy, hh, mm;
        if (e->d_name[0] == '.' || strlen(e->d_name) != 21 ||
            sscanf(e->d_name, "CN12A_%4d%3d%2d%2d.TXT", &y, &doy, &hh, &mm) != 4) {
            continue;
        }
        long k = doy - doy0;
        for (int yy = y0; yy < y; ++yy) k += 365 + leap(yy);
        for (int yy = y; yy < y0; ++yy) k -= 365 + leap(yy);
        if (k < 0 || k >= days || hh > 23 || mm > 59) continue;
        const int at = hh * 60 + mm;
        bits[k * 180 + at / 8] |= (unsigned char)(1u << (at % 8));
    }
    closedir(dir);
    return bits;
}

/* The backfill of the days from the first to the last, then its months and its years. */
static long backfill(int y0, int m0, int d0, int y1, int m1, int d1) {
    int y = y0, doy = day_of_year(y0, m0, d0);
    const int last_y = y1, last_doy = day_of_year(y1, m1, d1);
    int days = 0;
    for (int yy = y0; yy < y1; ++yy) days += 365 + leap(yy);
    days += last_doy - doy + 1;
    if (days < 1 || days > max_days) return 0;
    unsigned char* bits = listed(y0, doy, days);
    long found = 0;
    int month_first_day = 0, year_seen = 0;
    for (int k = 0; k < days; ++k) {
        const int m = month_of(y, doy), d = doy - day_of_year(y, m, 1) + 1;
        if (k == 0 || d == 1) {
            month_first_day = d;
            read_index(y, m);
            mark_month(y, m);
        }
        snprintf(name, sizeof name, "%s%02d%04d.txt", base, m, y);
        read_start(name);
        found += soundings(y, doy, bits ? bits + (size_t)k * 180 : NULL);
        bmp_handed("grafico6");
        archive_day(y, doy, 1);
        bmp_removed("grafico6");
        const int month_end = d == length_of(y, m) || (y == last_y && doy == last_doy);
        if (month_end) {
            publish_index(y, m, flush);
            month_journals_gone(y, m, month_first_day, d);
            month_step(y, m);
        }
        if (++doy > 365 + leap(y)) {
            doy = 1;
            ++y;
        }
        year_seen = 1;
    }
    free(bits);
    /* The years touched, and the later years of the archive, whose climatology rests on them. */
    for (int yy = y0; year_seen && yy < first_year + years; ++yy) {
        if (yy <= y1 || month_tables[yy - first_year]) year_step(yy);
    }
    return found;
}

int main(int argc, char** argv) {
    int y = 0, m = 0, d = 0, y1 = 0, m1 = 0, d1 = 0;
    const int is_backfill = argc >= 2 && strcmp(argv[1], "--backfill") == 0;
    const int fixed = is_backfill ? 4 : 2;
    int known = argc >= fixed;
    for (int i = fixed; known && i < argc; ++i) {
        if (strcmp(argv[i], "--no-flush") == 0)
            flush = 0;
        else if (strcmp(argv[i], "--beside") == 0)
            own = "floor-";
        else
            known = 0;
    }
    const int dates = is_backfill ? argc > 3 && sscanf(argv[2], "%d-%d-%d", &y, &m, &d) == 3 &&
                                        sscanf(argv[3], "%d-%d-%d", &y1, &m1, &d1) == 3
                                  : argc >= 2 && sscanf(argv[1], "%d-%d-%d", &y, &m, &d) == 3;
    if (!known || !dates) {
        fprintf(stderr,
                "usage: ftes-io-floor YYYY-MM-DD [--no-flush] [--beside]\n"
                "       ftes-io-floor --backfill FIRST LAST [--no-flush] [--beside]\n");
        return 2;
    }
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return 1;
    char ini[8192];
    snprintf(ini, sizeof ini, "%s/varnel.ini", cwd);
    if (read_start(ini)) {
        line_of(1, base, sizeof base);
        line_of(3, data, sizeof data);
        line_of(5, web, sizeof web);
    }
    /* The run's turn: the bells rung while the turn files are locked; a backfill writes only in
     * the base folder. */
    const int folders = is_backfill ? 1 : 2;
    int turn[2], bell[2];
    open_turn(base, &turn[0], &bell[0]);
    if (folders == 2) open_turn(web, &turn[1], &bell[1]);
    for (int i = 0; i < folders; ++i) {
        if (bell[i] >= 0) flock(bell[i], LOCK_EX | LOCK_NB);
    }
    for (int i = 0; i < folders; ++i) {
        if (turn[i] >= 0) flock(turn[i], LOCK_EX | LOCK_NB);
    }
    for (int i = 0; i < folders; ++i) {
        if (bell[i] >= 0) flock(bell[i], LOCK_UN);
    }
    /* The page's old manifest, looked for and removed before a chart changes: none here (a run
     * without --manifest does not read it). */
    if (!is_backfill) {
        snprintf(name, sizeof name, "%s%splotftEs.json", web, own);
        struct stat gone;
        lstat(name, &gone);
    }
    /* The station, once: the data folder listed up to its first file, and that file's start. */
    DIR* dir = opendir(data[0] ? data : ".");
    if (dir) {
        const struct dirent* e;
        while ((e = readdir(dir)) != NULL) {
            if (e->d_name[0] == '.' || e->d_type != DT_REG) continue;
            snprintf(name, sizeof name, "%s%s", data, e->d_name);
            read_start(name);
            break;
        }
        closedir(dir);
    }
    snprintf(archive, sizeof archive, "%sprevious_ftEs_plots/", base);
    list_all(base, 0);
    list_all(archive, 1);
    if (!is_backfill) list_all(web, 0);
    const long found = is_backfill ? backfill(y, m, d, y1, m1, d1) : daily(y, m, d);
    for (int i = 0; i < folders; ++i) {
        if (bell[i] >= 0) close(bell[i]);
        if (turn[i] >= 0) close(turn[i]);
    }
    return found > 0 ? 0 : 1;
}
