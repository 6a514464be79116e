// The game's files in the browser: images.dat, fetched by the page, goes into the data folder
// of the in-memory file system; the save folder is kept in the browser's IndexedDB. It is read
// once before the game starts and written back as soon as the game has written a save, and the
// game waits for that, so a save the game has made is stored by the time it goes on. Storage
// that is refused or full is told on the page and the game plays on with what it has in memory.
#include <emscripten.h>

#include "platform/machine/pc_model.h"
#include "platform/web/web_backend.h"

namespace {

constexpr const char* kDataFolder = "/data";
constexpr const char* kSaveFolder = "/save";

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

// Copies the save folder from IndexedDB (fromBrowser) or back to it, and tells the page how it
// went. A browser that does not answer at all counts as a refusal after a few seconds.
EM_ASYNC_JS(int, syncSaves, (int fromBrowser), {
    const problem = await new Promise(resolve => {
        const timer = setTimeout(() => resolve('the browser did not answer'), 5000);
        FS.syncfs(!!fromBrowser, error => {
            clearTimeout(timer);
            resolve(error ? String((error && (error.message || error.name)) || error) : null);
        });
    });
    Module.page.storageProblem(problem, !!fromBrowser);
    return problem ? 0 : 1;
});

void storeSaves() { syncSaves(0); }

}  // namespace

bool webPrepareFiles() {
    pcSetDataFolder(kDataFolder);
    pcSetSaveFolder(kSaveFolder);
    if (loadFiles(kDataFolder, kSaveFolder) == 0) return false;
    syncSaves(1);
    pcSetSaveWrittenHook(storeSaves);
    return true;
}
