// The page's database in the browser (IndexedDB), shared by what it keeps: the files lessons
// wrote, and the outbox of records on their way to the classroom server. Each version adds its
// stores to those of the one before, so what a browser kept survives the upgrade.

const NAME = 'tovek';

export const WRITTEN_FILES = 'written-files';
export const OUTBOX = 'outbox';

// The stores each version added, in order.
const UPGRADES = [
    (db) => db.createObjectStore(WRITTEN_FILES),
    // Kept in the order the records were made: the key counts up across every tab.
    (db) => db.createObjectStore(OUTBOX, { keyPath: 'order', autoIncrement: true }),
];

let opened = null;

// The page opens the database first of all, with `onBlocked` told when a tab still open on the
// page from before (an older version) keeps it from opening; it opens once that tab is closed.
// This page gives way at once to a newer one, so that it never blocks a later tab in turn.
export function openDatabase(onBlocked = () => {}) {
    opened ??= new Promise((resolve, reject) => {
        const request = indexedDB.open(NAME, UPGRADES.length);
        request.onupgradeneeded = (event) => {
            for (const upgrade of UPGRADES.slice(event.oldVersion)) {
                upgrade(request.result);
            }
        };
        request.onblocked = onBlocked;
        request.onsuccess = () => {
            const db = request.result;
            db.onversionchange = () => db.close();
            resolve(db);
        };
        request.onerror = () => reject(request.error);
    });
    return opened;
}

export function finished(request) {
    return new Promise((resolve, reject) => {
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    });
}

// A store of the database, in a transaction of its own; a 'strict' one is on the disk before
// it completes, not only in the system's cache.
export async function store(name, mode = 'readonly', durability = 'default') {
    const db = await openDatabase();
    return db.transaction(name, mode, { durability }).objectStore(name);
}
