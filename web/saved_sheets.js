// The record sheets kept in this browser, on the opening page: by pack, each with a download
// (its bytes as kept, under its DOS name) and a delete. A delete asks first, and takes only the
// browser's copy of the sheet: records of it still waiting for the class's server stay in the
// outbox and are sent all the same, so a teacher tidying the list loses no student's work.

import { download, fileNameOf } from './download.js';
import { isCallStackFile } from './lesson_folder.js';
import { packOfKey } from './packs.js';
import { outboxRecords } from './record_outbox.js';
import { forgetWrittenFile, loadEveryPacksFiles } from './saved_files.js';

// view: { section, packs, said, confirm: { dialog, words, records, keep, remove } }
export function createSavedSheets(view, onFailure) {
    return { view, onFailure };
}

// A path's folders and name, in capitals, as DOS compares them: '\\' or '/' between them, any
// drive left out.
function pathParts(path) {
    return path
        .replace(/^[a-z]:/i, '')
        .split(/[\\/]/)
        .filter((part) => part !== '')
        .map((part) => part.toUpperCase());
}

function samePath(a, b) {
    return a.length === b.length && a.every((part, at) => part === b[at]);
}

// Whether the lesson that marked a record named the sheet kept at `kept`: by its path in the
// lesson folder, or with the folder the pack came in before it (which leads back into the
// lesson folder, where no folder of the pack has that name). Sheets of one name in two folders
// are two sheets.
function namesSheet(sheetName, kept, keptFolders) {
    const named = pathParts(sheetName);
    const path = pathParts(kept);
    return (
        samePath(named, path) ||
        (!keptFolders.has(named[0]) && samePath(named.slice(1), path))
    );
}

// The records waiting to go to a class that a lesson marked on this sheet of this pack.
function waitingRecordsOf(pack, path, keptPaths, records) {
    const keptFolders = new Set(
        keptPaths.map(pathParts).flatMap((parts) => (parts.length > 1 ? [parts[0]] : [])),
    );
    return records.filter(
        (record) =>
            pack.served &&
            record.state === 'waiting' &&
            record.pack === pack.name &&
            namesSheet(record.sheet, path, keptFolders),
    );
}

function recordsWords(count) {
    return count === 1 ? '1 record' : `${count} records`;
}

// Whether the teacher, asked in the page's own dialog, wants the sheet deleted; Escape keeps it.
function askToDelete(confirm, words, recordWords) {
    confirm.words.textContent = words;
    confirm.records.textContent = recordWords;
    confirm.records.hidden = !recordWords;
    confirm.dialog.returnValue = '';
    return new Promise((resolve) => {
        const answer = (value) => () => confirm.dialog.close(value);
        const keep = answer('keep');
        const remove = answer('delete');
        confirm.keep.addEventListener('click', keep);
        confirm.remove.addEventListener('click', remove);
        confirm.dialog.addEventListener(
            'close',
            () => {
                confirm.keep.removeEventListener('click', keep);
                confirm.remove.removeEventListener('click', remove);
                resolve(confirm.dialog.returnValue === 'delete');
            },
            { once: true },
        );
        confirm.dialog.showModal();
        confirm.keep.focus();
    });
}

async function deleteSheet(sheets, key, pack, path, keptPaths) {
    const { view } = sheets;
    const waiting = waitingRecordsOf(pack, path, keptPaths, await outboxRecords()).length;
    const stay = waiting
        ? `Its ${recordsWords(waiting)} still waiting to be sent to the class ` +
          `${waiting === 1 ? 'is' : 'are'} not deleted: they stay in this browser until ` +
          `the class's server has them.`
        : '';
    const wanted = await askToDelete(
        view.confirm,
        `Delete ${path} of ${pack.name} from this browser? Its next run starts the sheet anew.`,
        stay,
    );
    if (!wanted) {
        return;
    }
    await forgetWrittenFile(key, path);
    view.said.textContent = `${path} of ${pack.name} is deleted from this browser.${
        stay ? ` ${stay}` : ''
    }`;
    await showSavedSheets(sheets);
    view.said.focus();
}

function sheetItem(sheets, key, pack, [path, bytes], keptPaths) {
    const item = document.createElement('li');
    const name = document.createElement('span');
    name.className = 'file-name';
    name.textContent = path;
    const save = document.createElement('button');
    save.type = 'button';
    save.className = 'download-sheet';
    save.textContent = 'Download';
    save.setAttribute('aria-label', `Download ${path} of ${pack.name}`);
    save.addEventListener('click', () => download(fileNameOf(path), bytes, 'text/plain'));
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.className = 'delete-sheet';
    remove.textContent = 'Delete';
    remove.setAttribute('aria-label', `Delete ${path} of ${pack.name}`);
    remove.addEventListener('click', () =>
        deleteSheet(sheets, key, pack, path, keptPaths).catch(sheets.onFailure),
    );
    item.append(name, ' ', save, ' ', remove);
    return item;
}

function packGroup(sheets, key, files) {
    const pack = packOfKey(key);
    const group = document.createElement('section');
    group.className = 'saved-pack';
    const heading = document.createElement('h3');
    const came = document.createElement('span');
    came.className = 'hint';
    came.textContent = ` (${pack.came})`;
    heading.append(pack.name, came);
    const list = document.createElement('ul');
    const paths = [...files.keys()].sort((a, b) => a.localeCompare(b));
    list.append(
        ...paths.map((path) => sheetItem(sheets, key, pack, [path, files.get(path)], paths)),
    );
    group.append(heading, list);
    return group;
}

// Lists what is kept now; the section is hidden while nothing is. A lesson writes no file but
// its record sheets and the call stack files it keeps while it calls another, which are no
// student's work and are left out.
export async function showSavedSheets(sheets) {
    const { section, packs } = sheets.view;
    const kept = [];
    for (const [key, files] of await loadEveryPacksFiles()) {
        const sheetFiles = new Map([...files].filter(([path]) => !isCallStackFile(path)));
        if (sheetFiles.size > 0) {
            kept.push([key, sheetFiles]);
        }
    }
    kept.sort(([a], [b]) => packOfKey(a).name.localeCompare(packOfKey(b).name) || a.localeCompare(b));
    packs.replaceChildren(...kept.map(([key, files]) => packGroup(sheets, key, files)));
    section.hidden = kept.length === 0;
}
