// The game's files in the browser: images.dat, fetched by the page, goes into the data folder
// of the in-memory file system; the save folder is kept in the browser's IndexedDB. It is read
// before the game starts, and again before the game reads a save, so a table another tab of the
// page has written since is the one shown. A change to a save is made between two steps that
// keep the page's other tabs out (the Web Locks API): the latest copy is read from IndexedDB,
// the game changes and writes the file, the folder is stored back, and only then may another
// tab change it; the game waits for that, so a save it has made is stored by the time it goes
// on. Storage that is refused or full is told on the page and the game plays on with what it
// has in memory; storage the browser shows it keeps only for the session is told too.
#include <emscripten.h>

#include "platform/machine/pc_model.h"
#include "platform/web/web_backend.h"

namespace {

constexpr const char* kDataFolder = "/data";
constexpr const char* kSaveFolder = "/save";

// The save folder here holds a change IndexedDB did not take (refused, or full): reading the
// browser's copy again would put an older table in its place.
bool aheadOfTheBrowser = false;

EM_ASYNC_JS(int, loadFiles, (const char* dataFolder, const char* saveFolder), {
    let images;
    try {
        images = await Module.imagesDat;
    } catch (problem) {
        return 0;  // the page has said why
    }
    const data = UTF8ToString(dataFolder);
    const save = UTF8ToString(saveFolder);
    FS.mkdir(data);
    FS.writeFile(data + '/images.dat', new Uint8Array(images));
    FS.mkdir(save);
    FS.mount(IDBFS, {}, save);
    return 1;
});

// Copies the save folder from IndexedDB (fromBrowser) or back to it. The page hears how it
// went when `tellPage`; a browser that does not answer at all counts as a refusal after a few
// seconds.
EM_ASYNC_JS(int, syncSaves, (int fromBrowser, int tellPage), {
    const problem = await new Promise(resolve => {
        const timer = setTimeout(() => resolve('the browser did not answer'), 5000);
        FS.syncfs(!!fromBrowser, error => {
            clearTimeout(timer);
            resolve(error ? String((error && (error.message || error.name)) || error) : null);
        });
    });
    if (tellPage) Module.page.storageProblem(problem, !!fromBrowser);
    return problem ? 0 : 1;
});

// Waits until no other tab of the page is changing the saves, then keeps them out until
// unlockSaves. Without the Web Locks API (an old browser, a page not served securely), or when
// the lock is not granted within a few seconds (a tab that hangs), the change goes ahead.
EM_ASYNC_JS(void, lockSaves, (), {
    if (!navigator.locks) return;
    await new Promise(granted => {
        let waiting = true;
        const giveUp = setTimeout(() => { waiting = false; granted(); }, 5000);
        navigator.locks.request('hoofstorm-saves', { mode: 'exclusive' }, () => {
            if (!waiting) return undefined;  // too late: let it go at once
            waiting = false;
            clearTimeout(giveUp);
            return new Promise(release => {
                Module.releaseSaves = release;
                granted();
            });
        }).catch(() => {
            if (waiting) { waiting = false; clearTimeout(giveUp); granted(); }
        });
    });
});

EM_JS(void, unlockSaves, (), {
    if (Module.releaseSaves) Module.releaseSaves();
    Module.releaseSaves = null;
});

// Once the game has something to keep, the browser is asked to keep the page's storage rather
// than clear it when space runs short (it may say no, and then keeps it as long as it can).
EM_JS(void, askToKeepSaves, (), {
    if (Module.keepAsked) return;
    Module.keepAsked = true;
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
});

void refreshSaves() {
    if (!aheadOfTheBrowser) syncSaves(1, 0);
}

void beginChange() {
    lockSaves();
    refreshSaves();
}

void endChange(bool written) {
    if (written) {
        aheadOfTheBrowser = syncSaves(0, 1) == 0;
        askToKeepSaves();
    }
    unlockSaves();
}

}  // namespace

bool webPrepareFiles() {
    pcSetDataFolder(kDataFolder);
    pcSetSaveFolder(kSaveFolder);
    if (loadFiles(kDataFolder, kSaveFolder) == 0) return false;
    aheadOfTheBrowser = syncSaves(1, 1) == 0;
    pcSetSaveStorageHooks(webSaveStorageHooks());
    return true;
}

SaveStorageHooks webSaveStorageHooks() {
    SaveStorageHooks hooks;
    hooks.refresh = refreshSaves;
    hooks.begin = beginChange;
    hooks.end = endChange;
    return hooks;
}
