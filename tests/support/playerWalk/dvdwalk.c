/* dvdwalk: plays a DVD folder as a software player does (Debian's libdvdnav) and reports where it
 * gets, so that tests judge a made disc by what a viewer would reach.
 *
 *   dvdwalk <folder> [step...]   starts at first play and takes the steps in order
 *   dvdwalk <folder> explore     presses every button of every menu reachable from first play
 *
 * Steps: "press:N" selects and activates button N of the menu shown, "menu" is the remote's MENU
 * key, "end" plays the title shown to its end.
 *
 * Each place the player settles at is one line:
 *   menu <vmgm|vtsm> vts <v> pgc <p> entry <e> buttons <n> groups <g> aspect <a> permitted <d>
 *     (a: 0 4:3, 3 16:9; d: bit 0 letterbox denied, bit 1 pan-scan denied), then per button group
 *     "group <g> type <t>" (t: 0 4:3, 1 wide, 2 letterbox, 4 pan-scan) and its buttons,
 *     "button <g> <i> <x0> <y0> <x1> <y1> <the eight bytes of its command in hex>"
 *   title <t> chapter <c> audio <active> <code>... sub <active> <on|off> <code>...
 *   stop
 * A step the disc refuses prints "refused <step>"; a disc that does not settle prints
 * "error <why>" and the program exits with 2. Every loop is bounded and an alarm ends a walk that
 * still runs too long, so a broken disc fails and never hangs.
 */
#include <dvdnav/dvdnav.h>
#include <dvdread/ifo_read.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { maxBlocks = 200000, maxRuns = 400, maxPath = 16, alarmSeconds = 120 };

enum kind { atMenu, atTitle, atStop, atError };

struct place {
    enum kind kind;
    char text[4096];
    int buttons;
    char id[64]; /* a menu's domain, title set and program chain */
};

static int lastCell;
static int currentVts;

static void fail(struct place* p, const char* why)
{
    p->kind = atError;
    snprintf(p->text, sizeof p->text, "error %s", why);
}

static const char* discFolder;

/* The number of the menu program chain whose cells hold the sector of the menu's VOBs: the player
 * does not tell which menu it shows, the disc's information file does. 0 when none holds it. */
static int menuChainAt(int vts, uint32_t sector)
{
    dvd_reader_t* dvd = DVDOpen(discFolder);
    ifo_handle_t* ifo = dvd ? ifoOpen(dvd, vts) : NULL;
    int found = 0;
    if (ifo && ifo->pgci_ut && ifo->pgci_ut->nr_of_lus > 0) {
        const pgcit_t* chains = ifo->pgci_ut->lu[0].pgcit;
        for (int k = 0; k < chains->nr_of_pgci_srp && !found; ++k) {
            const pgc_t* pgc = chains->pgci_srp[k].pgc;
            for (int c = 0; c < pgc->nr_of_cells && !found; ++c)
                if (pgc->cell_playback[c].first_sector <= sector && sector <= pgc->cell_playback[c].last_sector)
                    found = k + 1;
        }
    }
    if (ifo)
        ifoClose(ifo);
    if (dvd)
        DVDClose(dvd);
    return found;
}

static int inMenu(dvdnav_t* nav) { return dvdnav_is_domain_vmgm(nav) || dvdnav_is_domain_vtsm(nav); }

static void describeMenu(dvdnav_t* nav, struct place* p)
{
    pci_t* pci = dvdnav_get_current_nav_pci(nav);
    int32_t title = 0, part = 0;
    dvdnav_current_title_info(nav, &title, &part);
    const int vts = dvdnav_is_domain_vmgm(nav) ? 0 : currentVts;
    const int pgcn = menuChainAt(vts, pci->pci_gi.nv_pck_lbn);
    const char* domain = dvdnav_is_domain_vmgm(nav) ? "vmgm" : "vtsm";
    const int groups = pci->hli.hl_gi.btngr_ns ? pci->hli.hl_gi.btngr_ns : 1;
    const int perGroup = 36 / groups;
    p->buttons = pci->hli.hl_gi.btn_ns;
    snprintf(p->id, sizeof p->id, "%s vts %d pgc %d", domain, vts, pgcn);
    int n = snprintf(p->text, sizeof p->text, "menu %s entry %d buttons %d groups %d aspect %d permitted %d", p->id, part, p->buttons,
                     groups, dvdnav_get_video_aspect(nav), dvdnav_get_video_scale_permission(nav));
    const unsigned types[3] = {pci->hli.hl_gi.btngr1_dsp_ty, pci->hli.hl_gi.btngr2_dsp_ty, pci->hli.hl_gi.btngr3_dsp_ty};
    for (int g = 0; g < groups; ++g) {
        n += snprintf(p->text + n, sizeof p->text - n, "\ngroup %d type %u", g + 1, types[g]);
        for (int i = 0; i < p->buttons && i < perGroup; ++i) {
            const btni_t* b = &pci->hli.btnit[g * perGroup + i];
            n += snprintf(p->text + n, sizeof p->text - n, "\nbutton %d %d %u %u %u %u ", g + 1, i + 1, b->x_start, b->y_start,
                          b->x_end, b->y_end);
            for (int k = 0; k < 8; ++k)
                n += snprintf(p->text + n, sizeof p->text - n, "%02x", b->cmd.bytes[k]);
        }
    }
    p->kind = atMenu;
}

static void langText(uint16_t lang, char* out)
{
    if (lang == 0xffff || lang == 0)
        strcpy(out, "--");
    else
        sprintf(out, "%c%c", lang >> 8, lang & 0xff);
}

static void describeTitle(dvdnav_t* nav, struct place* p)
{
    int32_t title = 0, part = 0;
    dvdnav_current_title_info(nav, &title, &part);
    int n = snprintf(p->text, sizeof p->text, "title %d chapter %d audio %d", title, part, dvdnav_get_active_audio_stream(nav));
    char code[3];
    for (uint8_t i = 0; i < 8; ++i)
        if (dvdnav_get_audio_logical_stream(nav, i) >= 0) {
            langText(dvdnav_audio_stream_to_lang(nav, i), code);
            n += snprintf(p->text + n, sizeof p->text - n, " %s", code);
        }
    const int spu = (uint8_t)dvdnav_get_active_spu_stream(nav);
    if (spu == 0xff)
        n += snprintf(p->text + n, sizeof p->text - n, " sub none");
    else
        n += snprintf(p->text + n, sizeof p->text - n, " sub %d %s", spu & 0x1f, spu & 0x80 ? "off" : "on");
    for (uint8_t i = 0; i < 32; ++i)
        if (dvdnav_get_spu_logical_stream(nav, i) >= 0) {
            langText(dvdnav_spu_stream_to_lang(nav, i), code);
            n += snprintf(p->text + n, sizeof p->text - n, " %s", code);
        }
    p->kind = atTitle;
}

/* Reads on until the player shows a menu with buttons, plays a title's picture or stops. With
 * toEnd, a title shown goes on until its program chain ends. */
static void settle(dvdnav_t* nav, struct place* p, int toEnd)
{
    static uint8_t block[DVD_VIDEO_LB_LEN];
    int32_t startTitle = 0, part = 0;
    if (toEnd)
        dvdnav_current_title_info(nav, &startTitle, &part);
    for (int i = 0; i < maxBlocks; ++i) {
        int32_t event = 0, len = 0;
        if (dvdnav_get_next_block(nav, block, &event, &len) != DVDNAV_STATUS_OK) {
            fail(p, dvdnav_err_to_string(nav));
            return;
        }
        switch (event) {
        case DVDNAV_STILL_FRAME:
            if (inMenu(nav) && dvdnav_get_current_nav_pci(nav)->hli.hl_gi.btn_ns > 0) {
                describeMenu(nav, p);
                return;
            }
            dvdnav_still_skip(nav);
            break;
        case DVDNAV_WAIT:
            dvdnav_wait_skip(nav);
            break;
        case DVDNAV_STOP:
            p->kind = atStop;
            strcpy(p->text, "stop");
            return;
        case DVDNAV_VTS_CHANGE:
            currentVts = ((dvdnav_vts_change_event_t*)block)->new_vtsN;
            toEnd = 0;
            break;
        case DVDNAV_CELL_CHANGE: {
            const int cell = ((dvdnav_cell_change_event_t*)block)->cellN;
            int32_t title = 0;
            dvdnav_current_title_info(nav, &title, &part);
            /* A chain that starts again, or another title, ends the one being played out. */
            if (cell <= lastCell || title != startTitle)
                toEnd = 0;
            lastCell = cell;
            break;
        }
        case DVDNAV_BLOCK_OK:
            if (!toEnd && dvdnav_is_domain_vts(nav)) {
                describeTitle(nav, p);
                return;
            }
            break;
        default:
            break;
        }
    }
    fail(p, "the disc did not settle");
}

/* Opens the disc and walks the steps from first play; the place after each step is printed when
 * show is set. The last place is left in p. */
static void walk(const char* folder, char** steps, int count, int show, struct place* p)
{
    dvdnav_t* nav = NULL;
    discFolder = folder;
    lastCell = 0;
    currentVts = 0;
    if (dvdnav_open(&nav, folder) != DVDNAV_STATUS_OK) {
        fail(p, "the disc does not open");
        return;
    }
    dvdnav_set_readahead_flag(nav, 0);
    dvdnav_set_PGC_positioning_flag(nav, 1);
    settle(nav, p, 0);
    if (show)
        printf("%s\n", p->text);
    for (int s = 0; s < count && p->kind != atError; ++s) {
        const char* step = steps[s];
        int refused = 0;
        if (strncmp(step, "press:", 6) == 0) {
            pci_t* pci = dvdnav_get_current_nav_pci(nav);
            const int button = atoi(step + 6);
            refused = p->kind != atMenu || dvdnav_button_select(nav, pci, button) != DVDNAV_STATUS_OK ||
                      dvdnav_button_activate(nav, pci) != DVDNAV_STATUS_OK;
            if (!refused)
                settle(nav, p, 0);
        } else if (strcmp(step, "menu") == 0) {
            refused = dvdnav_menu_call(nav, DVD_MENU_Root) != DVDNAV_STATUS_OK;
            if (!refused)
                settle(nav, p, 0);
        } else if (strcmp(step, "end") == 0) {
            refused = p->kind != atTitle;
            if (!refused)
                settle(nav, p, 1);
        } else {
            fprintf(stderr, "unknown step %s\n", step);
            exit(1);
        }
        if (show)
            printf(refused ? "refused %s\n" : "%s\n", refused ? step : p->text);
        else if (refused)
            fail(p, "a button was refused");
    }
    dvdnav_close(nav);
}

/* Every button of every menu reached from first play, each pressed on a fresh start along the path
 * that reached its menu; each title reached is played to its end once. */
static int explore(const char* folder)
{
    static char* paths[maxRuns][maxPath];
    static int lengths[maxRuns];
    static char seen[maxRuns][256];
    static char stepText[maxRuns * maxPath][16];
    int queued = 1, runs = 0, menus = 0, steps = 0;
    lengths[0] = 0;
    for (int r = 0; r < queued; ++r) {
        struct place p;
        walk(folder, paths[r], lengths[r], 0, &p);
        ++runs;
        printf("at");
        for (int s = 0; s < lengths[r]; ++s)
            printf(" %s", paths[r][s]);
        printf(lengths[r] ? ": " : " first play: ");
        if (p.kind == atError) {
            printf("%s\n", p.text);
            return 2;
        }
        /* A place already seen is named only by its first line. */
        int known = 0;
        const char* key = p.kind == atMenu ? p.id : p.text;
        for (int m = 0; m < menus; ++m)
            known = known || strcmp(seen[m], key) == 0;
        char first[256];
        snprintf(first, sizeof first, "%.*s", (int)strcspn(p.text, "\n"), p.text);
        printf("%s\n", known ? first : p.text);
        if (known || p.kind == atStop || lengths[r] + 1 >= maxPath)
            continue;
        if (menus < maxRuns)
            snprintf(seen[menus++], sizeof seen[0], "%.255s", key);
        const int next = p.kind == atMenu ? p.buttons : 1;
        for (int b = 1; b <= next && queued < maxRuns; ++b, ++queued) {
            memcpy(paths[queued], paths[r], sizeof(char*) * lengths[r]);
            char* text = stepText[steps++];
            if (p.kind == atMenu)
                snprintf(text, 16, "press:%d", b);
            else
                strcpy(text, "end");
            paths[queued][lengths[r]] = text;
            lengths[queued] = lengths[r] + 1;
        }
    }
    return runs >= maxRuns ? 2 : 0;
}

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: dvdwalk <dvd folder> [press:N | menu | end]... | explore\n");
        return 1;
    }
    alarm(alarmSeconds);
    setvbuf(stdout, NULL, _IOLBF, 0);
    if (argc == 3 && strcmp(argv[2], "explore") == 0)
        return explore(argv[1]);
    struct place p;
    walk(argv[1], argv + 2, argc - 2, 1, &p);
    return p.kind == atError ? 2 : 0;
}
