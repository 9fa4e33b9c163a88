// image-size (npm) over the corpus through its own file reader, one file at a
// time. "dump" prints each file's dimensions; "time" prints files per second
// of the best of three warm passes, timed inside this process.
//   node image-size.mjs LIST dump|time
import { readFileSync } from 'node:fs';
import { imageSizeFromFile } from 'image-size/fromFile';

const [list, mode] = process.argv.slice(2);
const files = readFileSync(list, 'utf8').split('\n').filter(Boolean);

async function dimensions(file) {
    try {
        const size = await imageSizeFromFile(file);
        return [size.width, size.height];
    } catch {
        return [-1, -1];
    }
}

if (mode === 'dump') {
    for (const file of files) {
        const [width, height] = await dimensions(file);
        console.log(`${file}\t${width}\t${height}`);
    }
} else {
    let best = 0;
    for (let pass = 0; pass < 4; ++pass) {
        const start = process.hrtime.bigint();
        for (const file of files)
            await dimensions(file);
        const seconds = Number(process.hrtime.bigint() - start) / 1e9;
        if (pass > 0)
            best = Math.max(best, files.length / seconds);
    }
    console.log(JSON.stringify({ files_per_second: best }));
}
