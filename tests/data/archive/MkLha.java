// Writes an LHA archive with libjlha-java:
//   java MkLha OUT LEVEL METHOD NAME LETTER FILE [METHOD NAME LETTER FILE ...]
// LEVEL is the header level (0, 1 or 2); METHOD -lh0-, -lh1- or -lh5- (jlha
// stores an entry as -lh0- when packing would not make it smaller). A
// non-empty LETTER gives the C64 name NAME \0 LETTER.
import java.io.FileOutputStream;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.Date;
import jp.gr.java_conf.dangan.util.lha.LhaHeader;
import jp.gr.java_conf.dangan.util.lha.LhaOutputStream;

public class MkLha {
    public static void main(String[] args) throws Exception {
        try (LhaOutputStream out = new LhaOutputStream(new FileOutputStream(args[0]))) {
            for (int i = 2; i + 3 < args.length; i += 4) {
                String name = args[i + 2].isEmpty() ? args[i + 1] : args[i + 1] + "\0" + args[i + 2];
                LhaHeader header = new LhaHeader(name);
                header.setHeaderLevel(Integer.parseInt(args[1]));
                header.setCompressMethod(args[i]);
                header.setLastModified(new Date(88, 5, 1));
                out.putNextEntry(header);
                out.write(Files.readAllBytes(Paths.get(args[i + 3])));
                out.closeEntry();
            }
        }
    }
}
