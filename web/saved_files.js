// The files lessons wrote, kept in the browser (IndexedDB) across reloads, one set for each
// lesson pack, by the pack's name: record sheets go on growing run after run, as on a disk.

const DATABASE = 'tovek';
const STORE = 'written-files';

let opened = null;
function database() {
    opened ??= new Promise((resolve, reject) => {
        const request = indexedDB.open(DATABASE, 1);
        request.onupgradeneeded = () => request.result.createObjectStore(STORE);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    });
    return opened;
}

function finished(request) {
    return new Promise((resolve, reject) => {
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    });
}

// The files the pack's lessons wrote, as a Map from path to bytes (empty when none).
export async function loadWrittenFiles(packName) {
    const db = await database();
    const kept = await finished(db.transaction(STORE).objectStore(STORE).get(packName));
    return new Map(kept ? Object.entries(kept) : []);
}

export async function saveWrittenFiles(packName, files) {
    const db = await database();
    const store = db.transaction(STORE, 'readwrite').objectStore(STORE);
    await finished(store.put(Object.fromEntries(files), packName));
}
