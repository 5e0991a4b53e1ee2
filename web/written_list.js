// The list of files the lessons wrote, each offered for download, so that a teacher can
// collect the record sheets. Call stack files are left out: they only carry a run's place.

import { download } from './download.js';
import { isCallStackFile } from './lesson_folder.js';

export function showWrittenFiles(section, list, files) {
    const sheets = [...files].filter(([path]) => !isCallStackFile(path));
    sheets.sort(([a], [b]) => a.localeCompare(b));
    list.replaceChildren(
        ...sheets.map(([path, bytes]) => {
            const item = document.createElement('li');
            const button = document.createElement('button');
            button.type = 'button';
            button.textContent = 'Download record sheet';
            button.addEventListener('click', () =>
                download(path.split('/').pop(), bytes, 'text/plain'),
            );
            const name = document.createElement('span');
            name.className = 'file-name';
            name.textContent = path;
            item.append(button, ' ', name);
            return item;
        }),
    );
    section.hidden = sheets.length === 0;
}
