// The size of a folder as a web server would send it compressed: every file by `gzip -9` on its
// own, added up, as `make web` counts it.
import { spawnSync } from 'node:child_process';
import { readdirSync } from 'node:fs';
import { join } from 'node:path';

function filesUnder(folder) {
    return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
        const path = join(folder, entry.name);
        return entry.isDirectory() ? filesUnder(path) : [path];
    });
}

export function gzipSize(folder) {
    let bytes = 0;
    for (const file of filesUnder(folder)) {
        const packed = spawnSync('gzip', ['-9c', file], { maxBuffer: 1 << 30 });
        if (packed.status !== 0) {
            throw new Error(`gzip could not compress ${file}: ${packed.stderr}`);
        }
        bytes += packed.stdout.length;
    }
    return bytes;
}
